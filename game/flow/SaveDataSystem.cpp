#include "game/flow/SaveDataSystem.h"

#include "core/Singleton.h"
#include "engine/log/Log.h"
#include "engine/scene/JsonText.h"
#include "engine/store/PlayerStore.h"
#include "game/flow/SaveData.h"

#include <memory>

namespace Fennel {
namespace {

// Makes `text` the newest kept unreadable record, each older one a key further down.
void KeepUnreadable(Engine::PlayerStore& store, const std::string& text) {
    // The same text again: the run that found it ended before saving a new record.
    if (store.Find(SaveDataSystem::UnreadableKey) == text) return;
    // Oldest first, so a kill in between leaves a copy twice rather than losing one.
    for (int n = SaveDataSystem::UnreadableKept - 1; n >= 1; --n) {
        if (std::optional<std::string> newer = store.Find(SaveDataSystem::UnreadableKeyAt(n - 1))) {
            store.SetString(SaveDataSystem::UnreadableKeyAt(n), *newer);
        }
    }
    store.SetString(SaveDataSystem::UnreadableKey, text);
}

// Fields that read but cannot be right. Level indices outside the level list are
// dropped where the list is known (GameRuleSystem::GetNextLevelIndexFromSaveData).
void Repair(SaveData& record) {
    if (record.LevelNum < 0) {
        Engine::Log::Error("SaveData: the stored LevelNum " + std::to_string(record.LevelNum) +
                           " is negative; it is read as 0");
        record.LevelNum = 0;
    }
}

}  // namespace

std::string SaveDataSystem::UnreadableKeyAt(int n) {
    return n == 0 ? std::string(UnreadableKey) : std::string(UnreadableKey) + "." + std::to_string(n);
}

SaveDataSystem::SaveDataSystem() {
    constexpr size_t kRecordRoom = 1024;  // a long shuffled level list fits many times over
    text_.reserve(kRecordRoom);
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
        if (Engine::FromJsonText(*text, *record, error)) {
            Repair(*record);
        } else {
            Engine::Log::Error(std::string("SaveData: the stored record cannot be read (") + error +
                               "); it is kept under \"" + UnreadableKey + "\" and a new record is used");
            KeepUnreadable(store, *text);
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
    if (!Engine::ToJsonTextInto([&](Engine::FieldVisitor& v) { data->Fields(v); }, text_))
        text_ = Engine::ToJsonText(*data);
    Engine::PlayerStore::Active().SetString(Key, text_);
}

}  // namespace Fennel
