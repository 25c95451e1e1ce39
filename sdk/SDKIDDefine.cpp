/*
 * Looks the variable up on each call and copies the result, keeping nothing between calls.
 */
#include "sdk/SDKIDDefine.h"

#include <cstdlib>

namespace CommonSDK {

std::string SDKIDDefine::ADS_APP_KEY() {
    const char* value = std::getenv(AdsAppKeyVariable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(DefaultAdsAppKey);
}

}  // namespace CommonSDK
