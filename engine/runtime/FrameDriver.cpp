#include "engine/runtime/FrameDriver.h"

#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Renderer.h"
#include "engine/ui/detail/UiRenderer.h"

namespace Engine {

FrameDriver::FrameDriver(EngineLoop& loop) : loop_(loop) {
    // A busy screen draws a few hundred quads: a frame with more than ever before would allocate.
    overlay_.Reserve(1024);
    loop_.render = [this] { Draw(); };
}

void FrameDriver::RunFrame(double realDelta) {
    if (script != nullptr) script->Feed(frame_);
    Input::BeginFrame();
    pointers.Process(loop_.GetScene());
    loop_.RunFrame(realDelta);
    Audio::Update();
    Audio::Advance(realDelta);  // a recording keeps step with the frames
    ++frame_;
}

void FrameDriver::RunFrames(uint64_t frames, double frameDelta) {
    for (uint64_t i = 0; i < frames; ++i)
        RunFrame(frameDelta);
}

void FrameDriver::Draw() {
    if (renderer == nullptr && !overlayWithoutRenderer) return;
    ui_.Build(loop_.GetScene(), overlay_);
    if (renderer != nullptr) renderer->Render(loop_.GetScene(), &overlay_);
}

}  // namespace Engine
