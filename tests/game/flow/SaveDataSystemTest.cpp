/*
 * Drives loading and saving through their events, with a store in memory and no booted game. A
 * load turns the stored JSON text into a SaveData record among the entities, and a save writes
 * that record back under the same key. Singleton::Init begins a new run: records and event
 * handlers start afresh while the store stays, so one run reads what the last one left. A system
 * must therefore be created after Init and before the load event. Text that cannot be read is
 * moved to keys of its own and the defaults take its place.
 */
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
        // Must come before the system is created, so that the system listens to the same events
        // that the tests invoke.
        Singleton::Init();
        // A new store for each test, so no record carries over from one test to the next.
        Engine::PlayerStore::SetActive(Engine::PlayerStore::InMemory());
        world.CreateSystem<SaveDataSystem>();
    }
    ~SaveDataSystemTest() override { world.DestroyWorld(); }

    Engine::PlayerStore& store() { return Engine::PlayerStore::Active(); }
    // Loads through the event and returns the record that the rest of the game would find, which
    // is the first one registered.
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
    // Loading alone leaves the store untouched; the key appears with the first save.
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
    EXPECT_EQ(R"({"LevelNum":12,"NextLevelList":[4,0,7,2],"PrevLevelIndex":3})",
              store().GetString("SaveData"));

    // The store survives this, so the new system reads the text saved above.
    Singleton::Init();  // a new run
    SaveDataSystem fresh;
    SaveData* again = Loaded();
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(12, again->LevelNum);
    EXPECT_EQ((std::vector<int32_t>{4, 0, 7, 2}), again->NextLevelList);
    EXPECT_EQ(3, again->PrevLevelIndex);
    // This system belongs to no world, so the test has to end it by hand.
    fresh.OnDestroy();
}

TEST_F(SaveDataSystemTest, MissingMembersKeepDefaultsAndOthersAreIgnored) {
    struct Case {
        const char* text;
        int32_t levelNum;
        size_t listSize;
        int32_t prev;
    };
    // A missing list loads as empty and a missing PrevLevelIndex as -1; the unknown Coins member
    // is skipped without harm to its neighbours.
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
    // An incomplete record counts as readable, so none of the cases may log an error.
    EXPECT_EQ(0u, log.Count(Engine::LogLevel::Error));
}

TEST_F(SaveDataSystemTest, AnUnreadableRecordIsKeptAsideAndTheDefaultsUsed) {
    // In order: JSON cut short, no JSON at all, an array instead of an object, a field of the
    // wrong type, and a list with one wrong element. A single bad value rejects the whole record.
    for (const char* text : {"{\"LevelNum\":3,", "garbage", "[1,2,3]", R"({"LevelNum":"three"})",
                             R"({"NextLevelList":[1,"x"]})"}) {
        Singleton::Init();
        SaveDataSystem system;
        store().SetString("SaveData", text);
        // Cleared in each round, so that the copy checked below comes from this text and not from
        // the one before.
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

// One run of the game that reads `stored` and ends before it saves.
void ReadInANewRun(Engine::PlayerStore& store, const std::string& stored) {
    Singleton::Init();
    SaveDataSystem system;
    store.SetString("SaveData", stored);
    Singleton::Events().LoadSaveData.Invoke();
    system.OnDestroy();
}

TEST_F(SaveDataSystemTest, EveryUnreadableRecordIsKeptUpToTheBoundTheNewestUnderTheUsualKey) {
    const int kept = SaveDataSystem::UnreadableKept;
    // Three more than are kept, so the texts of runs 0, 1 and 2 must drop out and run 3 is the
    // oldest left.
    const int runs = kept + 3;
    // JSON cut off after the comma, with the run number in it to tell the texts apart.
    auto unreadable = [](int run) { return "{\"LevelNum\":" + std::to_string(run) + ","; };
    for (int run = 0; run < runs; ++run) {
        ReadInANewRun(store(), unreadable(run));
        // A run that ended before saving leaves the same text for the next: kept once.
        if (run == 4) ReadInANewRun(store(), unreadable(run));
    }
    EXPECT_EQ(unreadable(runs - 1), store().GetString("SaveData.corrupt"));
    for (int n = 0; n < kept; ++n) {
        // Key 0 holds the newest text and each higher key the one before it. Had the repeat in run
        // 4 been stored twice, the last key would hold run 4 instead of run 3.
        EXPECT_EQ(unreadable(runs - 1 - n), store().GetString(SaveDataSystem::UnreadableKeyAt(n))) << n;
    }
    EXPECT_EQ("SaveData.corrupt.7", SaveDataSystem::UnreadableKeyAt(kept - 1));
    EXPECT_FALSE(store().HasKey(SaveDataSystem::UnreadableKeyAt(kept))) << "the oldest beyond the bound goes";
    // One more than the runs: the repeated text is logged again although it is not stored again.
    EXPECT_EQ(static_cast<size_t>(runs + 1), log.Count(Engine::LogLevel::Error, "cannot be read"));
}

TEST_F(SaveDataSystemTest, ANegativeLevelNumIsReadAsZeroWithAnErrorAndTheOtherFieldsKept) {
    struct Case {
        const char* text;
        std::vector<int32_t> list;
        int32_t prev;
    };
    // Only LevelNum is corrected: negative values in the list and in PrevLevelIndex come through
    // as stored. The second case is the smallest 32-bit integer.
    const Case cases[] = {
        {R"({"LevelNum":-1,"NextLevelList":[2,0],"PrevLevelIndex":1})", {2, 0}, 1},
        {R"({"LevelNum":-2147483648})", {}, -1},
        {R"({"LevelNum":-7,"NextLevelList":[-3,9],"PrevLevelIndex":-5})", {-3, 9}, -5},
    };
    for (const Case& c : cases) {
        Singleton::Init();
        SaveDataSystem system;
        store().SetString("SaveData", c.text);
        log.Clear();
        SaveData* d = Loaded();
        ASSERT_NE(nullptr, d) << c.text;
        EXPECT_EQ(0, d->LevelNum) << c.text;
        EXPECT_EQ(c.list, d->NextLevelList) << c.text;
        EXPECT_EQ(c.prev, d->PrevLevelIndex) << c.text;
        EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "LevelNum")) << c.text;
        // The corrected zero is what gets written, so the next run finds a valid number.
        Singleton::Events().Save.Invoke();
        EXPECT_EQ(0u, store().GetString("SaveData").find(R"({"LevelNum":0,)")) << c.text;
        system.OnDestroy();
    }
    // A negative number is repaired in place, so the record does not count as unreadable and no
    // copy is put aside.
    EXPECT_FALSE(store().HasKey("SaveData.corrupt"));
}

TEST_F(SaveDataSystemTest, SaveWithoutARecordLogsAndStoresNothing) {
    Singleton::Events().Save.Invoke();
    // The match is on the message exactly as the system spells it, so a change of spelling there
    // must be made here too.
    EXPECT_EQ(1u, log.Count(Engine::LogLevel::Error, "SavaData not loaded"));
    EXPECT_FALSE(store().HasKey("SaveData"));
}

TEST_F(SaveDataSystemTest, ASecondLoadRegistersASecondRecordButTheFirstIsUsed) {
    SaveData* first = Loaded();
    first->LevelNum = 4;
    Singleton::Events().LoadSaveData.Invoke();
    // Both records stay registered. The save below writes LevelNum 4 from the first; the second,
    // loaded from an empty store, would have given 0.
    EXPECT_EQ(2u, Singleton::Entities().Count<SaveData>());
    EXPECT_EQ(first, Singleton::Entities().GetSingleton<SaveData>());
    Singleton::Events().Save.Invoke();
    EXPECT_EQ(R"({"LevelNum":4,"NextLevelList":[],"PrevLevelIndex":-1})", store().GetString("SaveData"));
}

}  // namespace
}  // namespace Fennel::Test
