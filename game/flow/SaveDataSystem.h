#pragma once
// Loads the save record into the registry on LoadSaveData and writes it back on Save.

#include "core/SystemBase.h"

#include <string>

namespace Fennel {

class SaveDataSystem : public SystemBase {
public:
    static constexpr const char* Key = "SaveData";
    // Where a stored record that cannot be read is kept, so nothing is lost: the
    // newest under this key, older ones under "SaveData.corrupt.1" (the next
    // newest) to "SaveData.corrupt.7"; beyond UnreadableKept the oldest goes.
    static constexpr const char* UnreadableKey = "SaveData.corrupt";
    static constexpr int UnreadableKept = 8;
    // The key of the n-th newest unreadable record, 0 being UnreadableKey.
    static std::string UnreadableKeyAt(int n);

    SaveDataSystem();
    void OnDestroy() override;

    void LoadSaveData();
    void Save();

private:
    // The record's text, kept for its storage: the save comes in the goal
    // frame, which allocates nothing.
    std::string text_;
};

}  // namespace Fennel
