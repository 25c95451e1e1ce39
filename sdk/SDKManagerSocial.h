#pragma once
// App activation events through the social SDK: one at start-up and one on every resume.

#include "sdk/SDKManagerBase.h"

namespace CommonSDK {

class SDKManagerSocial : public SDKManagerBase<SDKManagerSocial> {
public:
    static constexpr const char* ClassName = "SDKManagerSocial";

    void Init() override;
    void onApplicationPause(bool pauseStatus) override;
};

}  // namespace CommonSDK
