#pragma once
// How a canvas's units map to pixels. With ScaleWithScreenSize the canvas is
// designed for `referenceResolution` and scaled to the screen, matching its
// width (match 0), its height (match 1) or a blend between them (on a log scale,
// so halfway between a 2x wider and a 2x taller screen is 1x). With
// screenMatchMode Expand it takes the smaller of the two scales instead, so the
// whole reference size fits on any screen shape: a phone in portrait matches
// its width, a landscape or square screen its height.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

#include <cstdint>

namespace Engine {

enum class UiScaleMode : int32_t { ConstantPixelSize, ScaleWithScreenSize };

enum class UiScreenMatch : int32_t { MatchWidthOrHeight, Expand };

template <>
struct EnumNames<UiScaleMode> {
    static constexpr EnumEntry entries[] = {{0, "ConstantPixelSize"}, {1, "ScaleWithScreenSize"}};
};
template <>
struct EnumNames<UiScreenMatch> {
    static constexpr EnumEntry entries[] = {{0, "MatchWidthOrHeight"}, {1, "Expand"}};
};

class CanvasScaler final : public Component {
public:
    UiScaleMode scaleMode = UiScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;                   // ConstantPixelSize: pixels per canvas unit
    Vec2 referenceResolution{720.0f, 1280.0f};  // ScaleWithScreenSize: the design size, canvas units
    UiScreenMatch screenMatchMode = UiScreenMatch::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // MatchWidthOrHeight: 0 width .. 1 height

    template <class V>
    void Fields(V& v) {
        v("scaleMode", scaleMode);
        v("scaleFactor", scaleFactor);
        v("referenceResolution", referenceResolution);
        v("screenMatchMode", screenMatchMode);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }

    // Pixels per canvas unit for a screen of this size. The last answer is
    // kept: every rect's layout asks, and the inputs rarely change.
    float ScaleFor(Vec2 screenPixels) const;

private:
    struct Asked {
        UiScaleMode mode;
        float factor;
        Vec2 reference;
        UiScreenMatch match;
        float matchValue;
        Vec2 screen;
        bool operator==(const Asked&) const = default;
    };
    float Compute(Vec2 screen) const;

    mutable Asked asked_{};
    mutable float answer_ = -1.0f;  // negative: nothing asked yet
};

}  // namespace Engine
