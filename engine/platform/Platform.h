#pragma once
// Which kind of device the program was built for.

namespace Engine {

enum class PlatformKind { Desktop, Android, IPhone };

constexpr PlatformKind CurrentPlatform() {
#if defined(__ANDROID__)
    return PlatformKind::Android;
#elif defined(FENNEL_PLATFORM_IPHONE)
    return PlatformKind::IPhone;
#else
    return PlatformKind::Desktop;
#endif
}

}  // namespace Engine
