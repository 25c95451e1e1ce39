/*
 * Enters the kit's UI component types in the engine's registry, each under a fixed string name,
 * then passes the same registry on to two further registration functions. A caller therefore needs
 * just this one call for the whole kit.
 */
#include "kit/ui/KitUiComponents.h"

#include "kit/KitComponents.h"
#include "kit/ui/AdRewardButton.h"
#include "kit/ui/AdRewardUIUnit.h"
#include "kit/ui/BarGauge.h"
#include "kit/ui/CoinEmojiButton.h"
#include "kit/ui/CoinEmojiLabel.h"
#include "kit/ui/DragArea.h"
#include "kit/ui/FadeManager.h"
#include "kit/ui/ImageGauge.h"
#include "kit/ui/PanelChestBonus.h"
#include "kit/ui/PanelChestBonusButton.h"
#include "kit/ui/PanelChestBonusButtonGroup.h"
#include "kit/ui/PanelChestBonusButtonImage.h"
#include "kit/ui/PanelRewardGet.h"
#include "kit/ui/PanelSkin.h"
#include "kit/ui/PanelSkinButton.h"
#include "kit/ui/PanelSkinButtonGroup.h"
#include "kit/ui/PanelSkinTestManager.h"
#include "kit/ui/SafeAreaFixer.h"
#include "kit/ui/SwipePage.h"
#include "kit/ui/UnlockKeyDisplay.h"
#include "kit/ui/UnlockKeyIndicator.h"
#include "kit/ui_animation/UIAnimationComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace CommonFennelHC {

void RegisterKitUiComponents(Engine::ComponentRegistry& registry) {
    // FadeManager::Instance looks for this component inside a loaded template. FadeManagerSimple
    // has no entry in this list: its own Instance adds it to an object directly.
    registry.Register<FadeManager>("FadeManager");
    registry.Register<SafeAreaFixer>("SafeAreaFixer");

    using namespace UI;
    // From here on the type names are looked up with the UI namespace opened by the directive
    // above; the two entries before it do without.
    registry.Register<BarGauge>("BarGauge");
    registry.Register<ImageGauge>("ImageGauge");
    registry.Register<CoinEmojiLabel>("CoinEmojiLabel");
    registry.Register<CoinEmojiButton>("CoinEmojiButton");
    // Unlike the other entries, this one names a second type, tying AdRewardButton to
    // CoinEmojiButton as well.
    registry.Register<AdRewardButton>("AdRewardButton").AlsoAs<AdRewardButton, CoinEmojiButton>();
    registry.Register<AdRewardUIUnit>("AdRewardUIUnit");
    registry.Register<PanelRewardGet>("PanelRewardGet");
    registry.Register<UnlockKeyIndicator>("UnlockKeyIndicator");
    registry.Register<UnlockKeyDisplay>("UnlockKeyDisplay");
    // The four chest entries belong together: panel, group, button and button image each hold
    // references to the next, filled in through Fields.
    registry.Register<PanelChestBonus>("PanelChestBonus");
    registry.Register<PanelChestBonusButtonGroup>("PanelChestBonusButtonGroup");
    registry.Register<PanelChestBonusButton>("PanelChestBonusButton");
    registry.Register<PanelChestBonusButtonImage>("PanelChestBonusButtonImage");
    registry.Register<DragArea>("DragArea");
    registry.Register<SwipePage>("SwipePage");
    registry.Register<PanelSkin>("PanelSkin");
    registry.Register<PanelSkinButtonGroup>("PanelSkinButtonGroup");
    registry.Register<PanelSkinButton>("PanelSkinButton");
    // The string leaves out the Test namespace, so it must differ from the other names by itself.
    registry.Register<Test::PanelSkinTestManager>("PanelSkinTestManager");

    RegisterKitComponents(registry);
    UIAnimation::RegisterUIAnimationComponents(registry);
}

}  // namespace CommonFennelHC
