#include "game/flow/GameRuleSystem.h"

#include "core/GameState.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/time/Time.h"
#include "game/data/AssembleData.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/flow/ProgressBarSystem.h"
#include "game/flow/SaveData.h"
#include "game/flow/UIState.h"
#include "kit/VibrationType.h"
#include "kit/ui/FadeManager.h"
#include "sdk/SDKManagerAnalytics.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Fennel {
namespace {

SaveData* TheSaveData() {
    SaveData* data = Singleton::Entities().GetSingleton<SaveData>();
    if (!data) {
        Singleton::Events().LoadSaveData.Invoke();
        data = Singleton::Entities().GetSingleton<SaveData>();
    }
    return data;
}

GameState& State() {
    return *Singleton::Entities().GetSingleton<GameState>();
}

int32_t LevelCount() {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    return main ? static_cast<int32_t>(main->LevelPrefabs.size()) : 0;
}

// Puts level `index` into the scene and raises OnLevelLoaded; false (with the
// reason logged) when the level does not load or cannot be prepared: it has no
// Level, or a listener of OnLevelLoaded fails on it. A level left half-prepared
// is destroyed again.
// The player's car already carries a driver and another block: it would move
// as soon as the race starts.
bool PlayerCarCanDrive() {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    Car* car = player ? player->car.Get() : nullptr;
    AssembleData* data = car ? car->AssembleData.Get() : nullptr;
    if (!data) return false;
    bool hasDriver = std::any_of(data->assembled2d.begin(), data->assembled2d.end(),
                                 [](const auto& b) { return b && b->BlockType == BlockType::Minifig; });
    return hasDriver && data->assembled2d.size() > 1;
}

bool LoadAndPrepare(int32_t index) {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (!main || index < 0 || static_cast<size_t>(index) >= main->LevelPrefabs.size()) {
        Engine::Log::Error("level " + std::to_string(index) + " is not in the level list");
        return false;
    }
    const Engine::TemplateRef& ref = main->LevelPrefabs[static_cast<size_t>(index)];
    const std::string name = "level " + std::to_string(index) + " (" + ref.path + ".json)";
    Engine::SceneObject* root = Engine::Instantiate(ref);
    if (!root) {
        Engine::Log::Error(name + " does not load; it is skipped");
        return false;
    }
    Level* level = Singleton::Entities().GetSingleton<Level>();
    std::string failure;
    if (!level || &level->Object() != root) {
        failure = "it has no Level component on its root object";
    } else {
        try {
            Singleton::Events().OnLevelLoaded.Invoke();
            return true;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "a level-loaded listener failed";
        }
    }
    Engine::Log::Error(name + " cannot be prepared (" + failure + "); it is skipped");
    Engine::Destroy(*root);
    return false;
}

int32_t CurrentLevelId() {
    Level* level = Singleton::Entities().GetSingleton<Level>();
    return level ? level->ID : 0;
}

CommonSDK::SDKManagerAnalytics& Analytics() {
    return CommonSDK::SDKManagerAnalytics::Instance();
}

// A record from an older build or edited by hand may name levels that do not exist.
void DropUnknownLevels(SaveData& data, int32_t listSize) {
    auto outside = [listSize](int32_t i) { return i < 0 || i >= listSize; };
    data.NextLevelList.erase(std::remove_if(data.NextLevelList.begin(), data.NextLevelList.end(), outside),
                             data.NextLevelList.end());
    if (outside(data.PrevLevelIndex)) data.PrevLevelIndex = -1;
}

}  // namespace

GameRuleSystem::GameRuleSystem() {
    GameEvent& e = Singleton::Events();
    e.BootMainScene.AddListener<&GameRuleSystem::BootMainScene>(this);
    e.OnLevelLoaded.AddListener<&GameRuleSystem::OnLevelLoaded>(this);
    e.OnStartButtonClicked.AddListener<&GameRuleSystem::OnStartButtonClicked>(this);
    e.OnRetryButtonClicked.AddListener<&GameRuleSystem::OnRetryButtonClicked>(this);
    e.OnDragBlockInput.AddListener<&GameRuleSystem::OnDrag>(this);
    e.OnReleaseBlockInput.AddListener<&GameRuleSystem::OnRelease>(this);
    e.OnBlockAdded.AddListener<&GameRuleSystem::OnBlockAdded>(this);
    Singleton::Entities().AddEntity(std::make_shared<GameState>());
}

void GameRuleSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.BootMainScene.RemoveListener<&GameRuleSystem::BootMainScene>(this);
    e.OnLevelLoaded.RemoveListener<&GameRuleSystem::OnLevelLoaded>(this);
    e.OnHitGoalLine.RemoveListener<&GameRuleSystem::OnCarHitGoalLine>(this);
    // Added at level loads; left behind, it would call a destroyed system.
    e.OnNextButtonClicked.RemoveListener<&GameRuleSystem::OnNextButtonClicked>(this);
    e.OnStartButtonClicked.RemoveListener<&GameRuleSystem::OnStartButtonClicked>(this);
    e.OnRetryButtonClicked.RemoveListener<&GameRuleSystem::OnRetryButtonClicked>(this);
    e.OnDragBlockInput.RemoveListener<&GameRuleSystem::OnDrag>(this);
    e.OnReleaseBlockInput.RemoveListener<&GameRuleSystem::OnRelease>(this);
    e.OnBlockAdded.RemoveListener<&GameRuleSystem::OnBlockAdded>(this);
}

int32_t GameRuleSystem::GetNextLevelIndexFromSaveData(int32_t levelNum, int32_t listSize) {
    if (listSize <= 0) return -1;
    if (levelNum < listSize) return std::max(levelNum, 0);
    SaveData* data = Singleton::Entities().GetSingleton<SaveData>();
    if (!data) return 0;
    DropUnknownLevels(*data, listSize);
    if (listSize == 1) {
        // The draw below would never end with one level: it is always the one.
        data->NextLevelList.clear();
        data->PrevLevelIndex = 0;
        Singleton::Events().Save.Invoke();
        return 0;
    }
    std::vector<int32_t>& list = data->NextLevelList;
    if (list.empty()) {
        for (int32_t i = 0; i < listSize; ++i)
            list.push_back(i);
    }
    // Only the level just played left (possible in an edited record): the draw could
    // not end, so that level is taken.
    bool anyOther =
        std::any_of(list.begin(), list.end(), [&](int32_t c) { return c != data->PrevLevelIndex; });
    int32_t i = 0;
    int32_t c = 0;
    do {
        i = Engine::Random::Range(0, static_cast<int32_t>(list.size()));
        c = list[static_cast<size_t>(i)];
    } while (anyOther && c == data->PrevLevelIndex);
    data->PrevLevelIndex = c;
    list.erase(list.begin() + i);
    Singleton::Events().Save.Invoke();
    return c;
}

void GameRuleSystem::StartLoading(int32_t levelIndex) {
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (!main) {
        Engine::Log::Error("no Main in the scene: no level can be loaded");
        return;
    }
    main->StartRoutine(LoadLevel(levelIndex, 0.0f));
}

Engine::Routine GameRuleSystem::LoadLevel(int32_t levelIndex, float delay) {
    co_await Engine::Wait(delay);
    // The level's files are read while the fade closes, a little each frame, so
    // that the frame that builds it neither waits on the disk nor parses.
    Main* main = Singleton::Entities().GetSingleton<Main>();
    if (main && levelIndex >= 0 && static_cast<size_t>(levelIndex) < main->LevelPrefabs.size())
        main->StartRoutine(Engine::ReadAhead(main->LevelPrefabs[static_cast<size_t>(levelIndex)]));
    CommonFennelHC::FadeManager* fade = CommonFennelHC::FadeManager::Instance();
    if (fade) co_await fade->CorClose(FadeDuration, false);
    // Whatever goes wrong in between, the fade opens again: the screen is never left covered.
    try {
        Singleton::Events().SetUI.Invoke(UIState::Start);
        if (Level* old = Singleton::Entities().GetSingleton<Level>()) Engine::Destroy(old->Object());
        co_await Engine::Wait(DestroyWait);
        // A level that cannot be loaded or prepared is skipped for the next one in
        // the list; the progress counted so far stays as it was. Each level is
        // tried once; a skipped one has left the registry before the next is tried.
        const int32_t count = LevelCount();
        bool loaded = false;
        for (int32_t tried = 0; tried < count && !loaded; ++tried) {
            loaded = LoadAndPrepare(levelIndex);
            if (loaded) {
                // Retry reloads the level being played.
                if (SaveData* data = Singleton::Entities().GetSingleton<SaveData>())
                    data->PrevLevelIndex = levelIndex;
            } else {
                levelIndex = (std::max(levelIndex, 0) + 1) % count;
                co_await Engine::NextFrame();
            }
        }
        if (count == 0) {
            Engine::Log::Error("the level list (Main.LevelPrefabs) is empty: there is no level to play");
        } else if (!loaded) {
            Engine::Log::Error("no level in the level list loads");
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("loading a level failed: ") + e.what());
    } catch (...) {
        Engine::Log::Error("loading a level failed");
    }
    if (fade) co_await fade->CorOpen(FadeDuration);
}

void GameRuleSystem::BootMainScene() {
    SaveData* data = TheSaveData();
    if (!data) return;
    int32_t index = GetNextLevelIndexFromSaveData(data->LevelNum, LevelCount());
    StartLoading(index);
    data->PrevLevelIndex = index;
    Singleton::Events().Save.Invoke();
}

void GameRuleSystem::OnLevelLoaded() {
    GameEvent& e = Singleton::Events();
    e.OnHitGoalLine.AddListener<&GameRuleSystem::OnCarHitGoalLine>(this);
    e.OnNextButtonClicked.AddListener<&GameRuleSystem::OnNextButtonClicked>(this);
}

void GameRuleSystem::OnStartButtonClicked() {
    GameEvent& e = Singleton::Events();
    Analytics().SendProgressionEventStageStart(CurrentLevelId(), -1, PhaseFormat);
    e.SetUI.Invoke(UIState::Race);
    SaveData* data = TheSaveData();
    // A car built whole before the start leaves no first block to attach, and
    // the tutorial would wait for one for ever: such a car starts the race now.
    if ((data && data->LevelNum != 0) || PlayerCarCanDrive()) {
        State().IsIngame = true;
        e.RaceStart.Invoke();
    } else {
        State().IsInTutorial = true;
        e.SetTutorialUIActive.Invoke(true);
    }
}

void GameRuleSystem::OnDrag(Block2D*, Engine::Vec3) {
    if (State().IsInTutorial) {
        Singleton::Events().SetTutorialUIActive.Invoke(false);
    } else if (Main* main = Singleton::Entities().GetSingleton<Main>()) {
        Engine::Time::SetScale(main->dragTimeScale);
    }
}

void GameRuleSystem::OnRelease(Block2D*, Engine::Vec3) {
    if (State().IsInTutorial) {
        Singleton::Events().SetTutorialUIActive.Invoke(true);
    } else {
        Engine::Time::SetScale(1.0f);
    }
}

void GameRuleSystem::OnBlockAdded(Car* car, Block2D*) {
    Player* player = Singleton::Entities().GetSingleton<Player>();
    GameState& state = State();
    if (!state.IsInTutorial || !player || player->car.Get() != car) return;
    state.IsIngame = true;
    state.IsInTutorial = false;
    Singleton::Events().RaceStart.Invoke();
}

void GameRuleSystem::OnCarHitGoalLine(Car* car) {
    GameEvent& e = Singleton::Events();
    Player* player = Singleton::Entities().GetSingleton<Player>();
    Car* playerCar = player ? player->car.Get() : nullptr;
    if (car == playerCar) {
        Analytics().SendProgressionEventStageClear(CurrentLevelId(), -1, PhaseFormat);
        e.Vibrate.Invoke(CommonFennelHC::VibrationType::Success);
        e.OnHitGoalLine.RemoveListener<&GameRuleSystem::OnCarHitGoalLine>(this);
        e.RaceEnd.Invoke();
        e.SetUI.Invoke(UIState::Win);
        State().IsIngame = false;
        // A count read from an edited record may already be at the top; it stays there.
        if (SaveData* data = TheSaveData(); data && data->LevelNum < INT32_MAX) ++data->LevelNum;
        e.Save.Invoke();
        return;
    }
    float progress = playerCar ? ProgressBarSystem::GetCurrentProgress01(*playerCar) : 0.0f;
    int32_t score = Engine::RoundHalfEven(progress * 10.0f);
    Analytics().SendProgressionEventStageFail(CurrentLevelId(), score, PhaseFormat);
    e.OnHitGoalLine.RemoveListener<&GameRuleSystem::OnCarHitGoalLine>(this);
    e.RaceEnd.Invoke();
    e.SetUI.Invoke(UIState::Lose);
    State().IsIngame = false;
}

void GameRuleSystem::OnRetryButtonClicked() {
    Singleton::Events().SetUI.Invoke(UIState::Start);
    State().IsIngame = false;
    SaveData* data = TheSaveData();
    StartLoading(data ? data->PrevLevelIndex : 0);
    Engine::Time::SetScale(1.0f);
}

void GameRuleSystem::OnNextButtonClicked() {
    GameEvent& e = Singleton::Events();
    e.OnNextButtonClicked.RemoveListener<&GameRuleSystem::OnNextButtonClicked>(this);
    SaveData* data = TheSaveData();
    if (!data) return;
    int32_t index = GetNextLevelIndexFromSaveData(data->LevelNum, LevelCount());
    StartLoading(index);
    data->PrevLevelIndex = index;
    e.Save.Invoke();
    Engine::Time::SetScale(1.0f);
}

}  // namespace Fennel
