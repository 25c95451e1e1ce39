#include "game/flow/SaveDataSystem.h"

#include "core/Singleton.h"
#include "core/World.h"
#include "engine/store/PlayerStore.h"
#include "game/flow/SaveData.h"

#include "tests/support/SceneFixture.h"

namespace Fennel::Test {
namespace {

class SaveDataSystemTest : public SceneFixture {
protected:
    SaveDataSystemTest() {
        Singleton::Init();
        Engine::PlayerStore::SetActive(Engine::PlayerStore::InMemory());
        world.CreateSystem<SaveDataSystem>();
    }
    ~SaveDataSystemTest() override { world.DestroyWorld(); }

    Engine::PlayerStore& store() { return Engine::PlayerStore::Active(); }
    SaveData* Loaded() {
        Singleton::Events().LoadSaveData.Invoke();
        return Singleton::Entities().GetSingleton<SaveData>();
    }
    World world;
};

TEST_F(SaveDataSystemTest, AFirstRunGetsTheDefaultsAndWritesNothing) {
    SaveData* d = Loaded();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0, d->LevelNum);
    EXPECT_TRUE(d->NextLevelList.empty());
    EXPECT_EQ(-1, d->PrevLevelIndex);
    EXPECT_FALSE(store().HasKey("SaveData"));
    Singleton::Events().Save.Invoke();
    EXPECT_EQ(R"({"LevelNum":0,"NextLevelList":[],"PrevLevelIndex":-1})", store().GetString("SaveData"));
}

TEST_F(SaveDataSystemTest, SavedRecordsLoadBackEqual) {
    SaveData* d = Loaded();
    d->LevelNum = 12;
    d->NextLevelList = {4, 0, 7, 2};
    d->PrevLevelIndex = 3;
    Singleton::Events().Save.Invoke();
    EXPECT_EQ(R"({"LevelNum":12,"NextLevelList":[4,0,7,2],"PrevLevelIndex":3})", store().GetString("SaveData"));

    Singleton::Init();  // a new run
    SaveDataSystem fresh;
    SaveData* again = Loaded();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(12, again->LevelNum);
    EXPECT_EQ((std::vector<int32_t>{4, 0, 7, 2}), again->NextLevelList);
    EXPECT_EQ(3, again->PrevLevelIndex);
    fresh.OnDestroy();
}

TEST_F(SaveDataSystemTest, MissingMembersKeepDefaultsAndOthersAreIgnored) {
    struct Case {
        const char* text;
        int32_t levelNum;
        size_t listSize;
        int32_t prev;
    };
    const Case cases[] = {
        {R"({"LevelNum":5,"NextLevelList":[1]})", 5, 1, -1},
        {R"({"LevelNum":5,"PrevLevelIndex":2})", 5, 0, 2},
        {R"({})", 0, 0, -1},
        {R"({"LevelNum":1,"Coins":300,"NextLevelList":[],"PrevLevelIndex":0})", 1, 0, 0},
    };
    for (const Case& c : cases) {
        Singleton::Init();
        SaveDataSystem system;
        store().SetString("SaveData", c.text);
        SaveData* d = Loaded();
        ASSERT_NE(nullptr, d) << c.text;
        EXPECT_EQ(c.levelNum, d->LevelNum) << c.text;
        EXPECT_EQ(c.listSize, d->NextLevelList.size()) << c.text;
        EXPECT_EQ(c.prev, d->PrevLevelIndex) << c.text;
        system.OnDestroy();
    }
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

TEST_F(SaveDataSystemTest, AnUnreadableRecordIsKeptAsideAndTheDefaultsUsed) {
    for (const char* text : {"{\"LevelNum\":3,", "garbage", "[1,2,3]", R"({"LevelNum":"three"})",
                             R"({"NextLevelList":[1,"x"]})"}) {
        Singleton::Init();
        SaveDataSystem system;
        store().SetString("SaveData", text);
        store().DeleteKey("SaveData.corrupt");
        log.Clear();
        SaveData* d = Loaded();
        ASSERT_NE(nullptr, d) << text;
        EXPECT_EQ(0, d->LevelNum);
        EXPECT_EQ(-1, d->PrevLevelIndex);
        EXPECT_EQ(text, store().GetString("SaveData.corrupt")) << "nothing is lost";
        EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "SaveData.corrupt")) << text;
        system.OnDestroy();
    }
}

TEST_F(SaveDataSystemTest, SaveWithoutARecordLogsAndStoresNothing) {
    Singleton::Events().Save.Invoke();
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "SavaData not loaded"));
    EXPECT_FALSE(store().HasKey("SaveData"));
}

TEST_F(SaveDataSystemTest, ASecondLoadRegistersASecondRecordButTheFirstIsUsed) {
    SaveData* first = Loaded();
    first->LevelNum = 4;
    Singleton::Events().LoadSaveData.Invoke();
    EXPECT_EQ(2u, Singleton::Entities().Count<SaveData>());
    EXPECT_EQ(first, Singleton::Entities().GetSingleton<SaveData>());
    Singleton::Events().Save.Invoke();
    EXPECT_EQ(R"({"LevelNum":4,"NextLevelList":[],"PrevLevelIndex":-1})", store().GetString("SaveData"));
}

}  // namespace
}  // namespace Fennel::Test
