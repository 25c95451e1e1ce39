#pragma once
// Loads the save record into the registry on LoadSaveData and writes it back on Save.

#include "core/SystemBase.h"

namespace Fennel {

class SaveDataSystem : public SystemBase {
public:
    static constexpr const char* Key = "SaveData";
    // Where a stored record that cannot be read is kept, so nothing is lost.
    static constexpr const char* UnreadableKey = "SaveData.corrupt";

    SaveDataSystem();
    void OnDestroy() override;

    void LoadSaveData();
    void Save();
};

}  // namespace Fennel
