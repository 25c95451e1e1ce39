// The channels as the running game has built them, once start-up and the first
// level load are done: every listener of every channel, in the order a raise
// calls it, against the game's catalogue.
#include "tests/game/GameFixture.h"

#include <map>
#include <string>
#include <vector>

namespace Fennel::Test {
namespace {

using Calls = std::vector<std::string>;

// Keyed by channel name, with listeners listed first called first. Names must match the registered
// methods letter for letter, odd spellings included. An empty list states that the channel has no
// listener, so adding one fails the test until it is entered here. A change in the order of
// registration shows up here too.
const std::map<std::string, Calls> kCatalogue = {
    {"LoadSaveData", {"SaveDataSystem::LoadSaveData"}},
    {"Save", {"SaveDataSystem::Save"}},
    {"BootMainScene", {"GameRuleSystem::BootMainScene"}},
    {"OnLevelLoaded",
     {"BackgroundVariationSystem::OnLevelLoaded", "UISystem::OnLevelLoaded",
      "CameraFollowSystem::OnLevelLoaded", "CarMovementSystem::OnLevelLoaded",
      "Canvas3DUISystem::OnLevelLoaded", "AssembleSystem::OnLevelLoaded", "GameRuleSystem::OnLevelLoaded",
      "BlockPickupSystem::OnLevelLoaded"}},
    {"OnGrabBlockInput", {"BlockDragSystem::OnGrabBlock"}},
    {"OnDragBlockInput", {"BlockDragSystem::OnDragBlock", "GameRuleSystem::OnDrag"}},
    {"OnReleaseBlockInput", {"BlockDragSystem::OnReleaseBlock", "GameRuleSystem::OnRelease"}},
    {"OnStartButtonClicked", {"GameRuleSystem::OnStartButtonClicked"}},
    {"OnRetryButtonClicked", {"GameRuleSystem::OnRetryButtonClicked"}},
    {"OnNextButtonClicked", {"GameRuleSystem::OnNextButtonClicked"}},
    {"OnBlockPlaced", {"AssembleSystem::OnBlockPlaced"}},
    {"OnBlockReturned", {"AssembleSystem::OnBlockReturned"}},
    {"OnBlockAdded",
     {"CarMovementSystem::OnBlockAdded", "SpawnEffectSystem::PlaySpawnEffect",
      "GameRuleSystem::OnBlockAdded"}},
    {"OnBlockRemoved", {"CarMovementSystem::OnBlockRemoved", "SpawnEffectSystem::PlaySpawnEffect"}},
    {"SetBlockState", {"Canvas3DUISystem::SetBlockState"}},
    {"SetEnableBlockOutline", {"Canvas3DUISystem::SetEnalbeBlockOutline"}},
    {"ReturnBlockToStock", {"Canvas3DUISystem::ReturnBlockToStock"}},
    {"DestroyBlock", {"AssembleSystem::DestroyBlock", "CarMovementSystem::DestroyBlock"}},
    {"RaceStart", {"AISystem::OnRaceStart", "CarMovementSystem::RaceStart", "Canvas3DUISystem::RaceStart"}},
    {"RaceEnd", {"CarMovementSystem::RaceEnd", "Canvas3DUISystem::RaceEnd", "AssembleSystem::RaceEnd"}},
    {"OnHitGoalLine", {"GameRuleSystem::OnCarHitGoalLine", "CarMovementSystem::OnHitGoalLine"}},
    {"OnPickUpBlock", {"BlockPickupSystem::OnPickupBlock", "SpawnEffectSystem::PlayPickupEffect"}},
    {"OnNewBlockAddedToStock", {}},
    {"OnCarHitCrashArea", {"CarCrashSystem::OnCarHitCrashArea"}},
    {"OnCarHitGround", {"CarCrashSystem::OnCarHitGround"}},
    {"SetUI", {"UISystem::OnSetUI"}},
    {"SetTutorialUIActive", {"UISystem::SetTutorialUIActive"}},
    {"PlaySpawnEffect", {"SpawnEffectSystem::PlaySpawnEffect"}},
    {"Vibrate", {"VibrationSystem::Vibrate"}},
};

class ChannelCatalogueTest : public GameFixture {};

TEST_F(ChannelCatalogueTest, EveryChannelCallsItsListenersInTheCataloguesOrder) {
    Boot();
    WaitForLoad();
    // A loaded level shows that start-up is over, so the lists are read in their settled state.
    ASSERT_NE(nullptr, CurrentLevel());
    size_t channels = 0;
    // The parameter is generic because channels differ in their argument types.
    Events().ForEachChannel([&](const char* name, auto& channel) {
        ++channels;
        Calls calls;
        const auto& list = channel.Listeners();
        // The stored list is walked from its end to get calling order. Testing before the
        // decrement keeps the unsigned index valid: three entries give 2, 1, 0, and an empty list
        // gives no pass.
        for (size_t i = list.size(); i-- > 0;) {
            std::string method(list[i].Name());
            const std::string prefix = "Fennel::";
            // Searching from position 0 only makes this a test for a leading prefix:
            // Fennel::UISystem::OnSetUI becomes UISystem::OnSetUI, and a name without the prefix
            // stays whole.
            calls.push_back(method.rfind(prefix, 0) == 0 ? method.substr(prefix.size()) : method);
        }
        auto expected = kCatalogue.find(name);
        // A failed assertion leaves only the lambda, so the remaining channels are still compared.
        ASSERT_NE(kCatalogue.end(), expected) << name << " is not in the catalogue";
        EXPECT_EQ(expected->second, calls) << name;
    });
    // The loop finds channels that the catalogue lacks. This count finds the reverse, a catalogue
    // entry whose channel no longer exists.
    EXPECT_EQ(kCatalogue.size(), channels);
}

}  // namespace
}  // namespace Fennel::Test
