#pragma once
// The identifiers the SDK managers pass to the SDKs. The ad application key is
// a setting: the environment variable FENNEL_ADS_APP_KEY when it is set and not
// empty, else the built-in key. It is never written to the log or shown.

#include <string>

namespace CommonSDK {

struct SDKIDDefine {
    static constexpr const char* AdsAppKeyVariable = "FENNEL_ADS_APP_KEY";
    static constexpr const char* DefaultAdsAppKey = "3c7e51d2";

    static std::string ADS_APP_KEY();
};

}  // namespace CommonSDK
