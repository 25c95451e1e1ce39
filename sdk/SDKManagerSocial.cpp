/*
 * Logs an activation at once if the social SDK is ready, otherwise from its initialisation
 * callback; a resume repeats the same check.
 */
#include "sdk/SDKManagerSocial.h"

#include "engine/sdk/SocialSdk.h"

namespace CommonSDK {

void SDKManagerSocial::Init() {
    Engine::SocialSdk& sdk = Engine::SocialSdk::Get();
    if (sdk.IsInitialized()) {
        sdk.LogAppActivation();
    } else {
        sdk.Init([] { Engine::SocialSdk::Get().LogAppActivation(); });
    }
}

void SDKManagerSocial::onApplicationPause(bool pauseStatus) {
    if (!pauseStatus) Init();
}

}  // namespace CommonSDK
