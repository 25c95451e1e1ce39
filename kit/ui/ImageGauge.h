#pragma once
// A percentage shown as text ("42%") and as the fill threshold "_Thres" of the
// image's material, set at once or counted up one percent per tick. Init gives
// the image a material of its own first, so gauges never share a threshold.

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>

namespace Engine {
class UiImage;
class UiMaterial;
class UiText;
}  // namespace Engine

namespace CommonFennelHC::UI {

class ImageGauge : public Engine::Component {
public:
    static constexpr const char* ShaderPropName = "_Thres";
    static constexpr const char* TextFormat = "{0}%";
    static constexpr float CountTick = 0.018f;  // seconds per percent when counting up

    Engine::Ref<Engine::UiImage> image;
    Engine::Ref<Engine::UiText> text;
    int32_t shaderPropId = 0;
    std::shared_ptr<Engine::UiMaterial> copiedMat;

    template <class V>
    void Fields(V& v) {
        v("image", image);
        v("text", text);
    }

    void Init();
    // Clamped to 0..100.
    void Set(int percent);
    // Counts from prevPercent up to percent; a lower target is set at once.
    Engine::Routine CorSetWithAnimation(int prevPercent, int percent);

private:
    static Engine::Routine CountUp(Engine::Ref<ImageGauge> self, int prevPercent, int percent);
};

}  // namespace CommonFennelHC::UI
