#pragma once
// The full-size reward pop-up: a cover that blocks input behind it, the
// contents (picture, count, next button), and the owner's callback for "next".

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <memory>

namespace Engine {
class SceneObject;
class Texture;
class UiButton;
class UiRawImage;
class UiText;
}  // namespace Engine

namespace CommonFennelHC::UI {

class PanelRewardGet : public Engine::Component {
public:
    using Callback = std::function<void()>;
    using TexturePtr = std::shared_ptr<const Engine::Texture>;

    Engine::Ref<Engine::SceneObject> inputCover;
    Engine::Ref<Engine::SceneObject> contentsParent;
    Engine::Ref<Engine::UiRawImage> image;
    Engine::Ref<Engine::UiText> text;
    Engine::Ref<Engine::UiButton> button;
    Callback cb;

    template <class V>
    void Fields(V& v) {
        v("inputCover", inputCover);
        v("contentsParent", contentsParent);
        v("image", image);
        v("text", text);
        v("button", button);
    }

    // Takes over the button's clicks and hides the pop-up.
    void Init();
    void SetActiveUIs(bool active);
    // The count is shown only from 2 on.
    void Show(TexturePtr texture, int count = 1, Callback cbNextBtn = {});
    // Blocks input at once, shows the contents after `delay` seconds.
    Engine::Routine CorShow(TexturePtr texture, int count = 1, Callback cbNextBtn = {}, float delay = 0.8f);
    void onButton();

private:
    static Engine::Routine ShowLater(Engine::Ref<PanelRewardGet> self, TexturePtr texture, int count,
                                     Callback cbNextBtn, float delay);
};

}  // namespace CommonFennelHC::UI
