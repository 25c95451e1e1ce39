/*
 * Shows a percentage through a text and a shader threshold. Init must run before Set can move the
 * threshold, since Set writes only to the material copy made there; without an image just the text
 * changes.
 */
#include "kit/ui/ImageGauge.h"

#include "engine/ui/UiImage.h"
#include "engine/ui/UiMaterial.h"
#include "engine/ui/UiText.h"

#include <algorithm>
#include <string>

namespace CommonFennelHC::UI {
namespace {

std::string Format(const std::string& format, int value) {
    std::string out = format;
    const std::string slot = "{0}";
    for (size_t at = out.find(slot); at != std::string::npos; at = out.find(slot, at)) {
        const std::string number = std::to_string(value);
        out.replace(at, slot.size(), number);
        // Searching resumes behind the inserted number, so replaced text is not scanned again.
        at += number.size();
    }
    return out;
}

}  // namespace

void ImageGauge::Init() {
    shaderPropId = Engine::UiMaterial::PropertyToId(ShaderPropName);
    if (!image) return;
    copiedMat = image->material ? std::make_shared<Engine::UiMaterial>(*image->material)
                                : std::make_shared<Engine::UiMaterial>();
    image->material = copiedMat;
}

void ImageGauge::Set(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (text) text->SetText(Format(TextFormat, percent));
    if (copiedMat) copiedMat->SetFloat(shaderPropId, static_cast<float>(percent) / 100.0f);
}

Engine::Routine ImageGauge::CorSetWithAnimation(int prevPercent, int percent) {
    return CountUp(this, prevPercent, percent);
}

Engine::Routine ImageGauge::CountUp(Engine::Ref<ImageGauge> self, int prevPercent, int percent) {
    // Counting from 40 to 42 sets 41, then 42, each followed by a tick, and ends on the third turn
    // by setting 42 again. From 80 to 30 the first turn sets 30 and ends. The loop condition stops
    // the count if the gauge is gone after a wait.
    for (int current = prevPercent; self; ++current) {
        if (current >= percent) {
            self->Set(percent);
            co_return;
        }
        self->Set(current + 1);
        co_await Engine::Wait(CountTick);
    }
}

}  // namespace CommonFennelHC::UI
