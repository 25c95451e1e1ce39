#include "game/flow/SaveDataSystem.h"

#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/scene/JsonText.h"
#include "engine/store/PlayerStore.h"
#include "game/flow/SaveData.h"

#include <memory>

namespace Fennel {

SaveDataSystem::SaveDataSystem() {
    GameEvent& e = Singleton::Events();
    e.LoadSaveData.AddListener<&SaveDataSystem::LoadSaveData>(this);
    e.Save.AddListener<&SaveDataSystem::Save>(this);
}

void SaveDataSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.LoadSaveData.RemoveListener<&SaveDataSystem::LoadSaveData>(this);
    e.Save.RemoveListener<&SaveDataSystem::Save>(this);
}

void SaveDataSystem::LoadSaveData() {
    Engine::PlayerStore& store = Engine::PlayerStore::Active();
    auto record = std::make_shared<SaveData>();
    if (std::optional<std::string> text = store.Find(Key)) {
        std::string error;
        if (!Engine::FromJsonText(*text, *record, error)) {
            Engine::Log::Error(std::string("SaveData: the stored record cannot be read (") + error +
                               "); it is kept under \"" + UnreadableKey + "\" and a new record is used");
            store.SetString(UnreadableKey, *text);
            *record = SaveData{};
        }
    }
    Singleton::Entities().AddEntity(std::move(record));
}

void SaveDataSystem::Save() {
    SaveData* data = Singleton::Entities().GetSingleton<SaveData>();
    if (!data) {
        Engine::Log::Error("SavaData not loaded");
        return;
    }
    Engine::PlayerStore::Active().SetString(Key, Engine::ToJsonText(*data));
}

}  // namespace Fennel
