#pragma once
// The skin buttons of one page; a press reports the skin's id.

#include "kit/ui/PanelSkinButton.h"
#include "kit/ui/PanelSkinInfo.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <functional>
#include <vector>

namespace CommonFennelHC::UI {

class PanelSkinButtonGroup : public Engine::Component {
public:
    std::vector<Engine::Ref<PanelSkinButton>> skinButtons;
    std::vector<PanelSkinInfo::SkinInfo> skinInfos;
    std::function<void(int)> cbButton;  // skin id

    template <class V>
    void Fields(V& v) {
        v("skinButtons", skinButtons);
    }

    void Init();
    // Info i goes to button i; buttons without an info keep what they showed.
    void SetInfo(const std::vector<PanelSkinInfo::SkinInfo>& infos);

private:
    void onButton(int index);
};

}  // namespace CommonFennelHC::UI
