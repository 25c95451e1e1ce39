#include "game/flow/PlayerSettings.h"

#include "core/Singleton.h"
#include "engine/store/PlayerStore.h"
#include "engine/util/Context.h"
#include "game/flow/SaveData.h"

#include <optional>

namespace Fennel::PlayerSettings {
namespace {

struct Cache {
    std::optional<bool> vibration;
};

Cache& Cached() {
    return Engine::Context::Get<Cache>();
}

}  // namespace

bool Vibration() {
    Cache& c = Cached();
    if (!c.vibration) c.vibration = Engine::PlayerStore::Active().GetString(kVibrationKey, "on") != "off";
    return *c.vibration;
}

void SetVibration(bool on) {
    Cached().vibration = on;
    Engine::PlayerStore::Active().SetString(kVibrationKey, on ? "on" : "off");
}

void ResetProgress() {
    if (SaveData* data = Singleton::Entities().GetSingleton<SaveData>()) {
        data->LevelNum = 0;
        data->NextLevelList.clear();
        data->PrevLevelIndex = 0;
        Singleton::Events().Save.Invoke();
    }
}

}  // namespace Fennel::PlayerSettings
