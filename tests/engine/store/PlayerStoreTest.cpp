#include "engine/store/PlayerStore.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

class PlayerStoreTest : public ::testing::Test {
protected:
    PlayerStoreTest() {
        dir = fs::temp_directory_path() / ("fennel-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = dir / "sub" / "player.sqlite3";
        Log::SetStderrEnabled(false);
    }
    ~PlayerStoreTest() override {
        Log::SetStderrEnabled(true);
        fs::remove_all(dir);
    }
    fs::path dir, file;
    LogCapture log;
};

TEST_F(PlayerStoreTest, KeepsTextValuesAcrossReopening) {
    {
        PlayerStore s(file);
        EXPECT_FALSE(s.HasKey("SaveData"));
        EXPECT_EQ("fallback", s.GetString("SaveData", "fallback"));
        s.SetString("SaveData", R"({"LevelNum":2})");
        s.SetString("quote's \"and\" ünïcode", "x'); DROP TABLE kv; --");
        s.SetString("SaveData", R"({"LevelNum":3})");
        s.SetString("gone", "soon");
        s.DeleteKey("gone");
        s.Save();
    }
    PlayerStore s(file);
    EXPECT_EQ(R"({"LevelNum":3})", s.GetString("SaveData"));
    EXPECT_EQ("x'); DROP TABLE kv; --", s.GetString("quote's \"and\" ünïcode"));
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

// Forks a writer that stores 0, 1, 2, ... under one key and reports each value
// once SetString has returned; kills it with SIGKILL after it has reported
// `reportsBeforeKill` values and a further `delayMicros`, so the kill lands
// anywhere: while opening, between writes, or inside one.
int WriteUntilKilled(const fs::path& file, int reportsBeforeKill, int delayMicros) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -2;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        PlayerStore s(file);
        for (int n = 0;; ++n) {
            s.SetString("value", std::to_string(n) + std::string(200, 'x'));
            if (::write(pipeFd[1], &n, sizeof n) != sizeof n) ::_exit(1);
        }
    }
    ::close(pipeFd[1]);
    int last = -1, n = 0;
    for (int i = 0; i < reportsBeforeKill && ::read(pipeFd[0], &n, sizeof n) == sizeof n; ++i) last = n;
    if (delayMicros > 0) ::usleep(static_cast<useconds_t>(delayMicros));
    ::kill(pid, SIGKILL);
    // Values reported while the kill was on its way still count as completed.
    while (::read(pipeFd[0], &n, sizeof n) == sizeof n) last = n;
    ::close(pipeFd[0]);
    ::waitpid(pid, nullptr, 0);
    return last;
}

TEST_F(PlayerStoreTest, AThousandKilledWritersNeverLoseOrDamageACompletedValue) {
    std::mt19937 random(20261223);
    int previous = -1;  // the value the store held after the last kill
    for (int kill = 0; kill < 1000; ++kill) {
        int reports = std::uniform_int_distribution<int>(0, 40)(random);
        int delay = std::uniform_int_distribution<int>(0, 400)(random);
        int last = WriteUntilKilled(file, reports, delay);
        ASSERT_GE(last, -1) << "kill " << kill;
        PlayerStore s(file);
        std::optional<std::string> v = s.Find("value");
        if (last < 0 && previous < 0) {
            // Killed before anything was ever written: nothing, or the first value.
            ASSERT_TRUE(!v || *v == "0" + std::string(200, 'x')) << "kill " << kill;
            if (v) previous = 0;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << "kill " << kill << ": the stored value is gone";
        int stored = std::stoi(*v);
        ASSERT_EQ(std::to_string(stored) + std::string(200, 'x'), *v) << "kill " << kill << ": damaged value";
        if (last >= 0) {
            // The last reported value, or the one being written when the kill came.
            ASSERT_TRUE(stored == last || stored == last + 1)
                << "kill " << kill << ": stored " << stored << ", last completed " << last;
        } else {
            // Killed before its first write: the earlier run's value is still there.
            ASSERT_TRUE(stored == previous || stored == 0) << "kill " << kill << ": stored " << stored;
        }
        previous = stored;
    }
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

TEST_F(PlayerStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreUsed) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "this is not a database, just some text that ran over the player's progress";
    {
        PlayerStore s(file);
        EXPECT_EQ(1u, log.Count(LogLevel::Error, "is unreadable"));
        EXPECT_FALSE(s.HasKey("SaveData"));
        s.SetString("SaveData", "{}");
        EXPECT_EQ("{}", s.GetString("SaveData"));
        EXPECT_FALSE(s.InMemoryOnly());
    }
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().find("player.sqlite3.unreadable-") == 0) {
            ++aside;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(0u, text.find("this is not a database"));
        }
    }
    EXPECT_EQ(1u, aside) << "the old file is kept, not deleted";
}

TEST_F(PlayerStoreTest, AStoreThatCannotBeCreatedFallsBackToMemory) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    PlayerStore s(dir / "blocker" / "player.sqlite3");
    EXPECT_TRUE(s.InMemoryOnly());
    EXPECT_EQ(1u, log.Count(LogLevel::Error, "progress will not be kept"));
    s.SetString("k", "v");
    EXPECT_EQ("v", s.GetString("k"));
}

// Names that SQLite would otherwise read as options stay plain files in the
// folder they name, and nothing is written anywhere else.
TEST_F(PlayerStoreTest, StoreNamesAreAlwaysPlainFilesInTheirOwnFolder) {
    fs::create_directories(dir);
    fs::path cwd = fs::current_path();
    fs::current_path(dir);
    for (const char* name : {"file:player.db?vfs=memdb&mode=memory", ":memory:", "file::memory:?cache=shared"}) {
        {
            PlayerStore s(name);
            EXPECT_FALSE(s.InMemoryOnly()) << name;
            EXPECT_EQ(dir / name, s.File()) << name;
            s.SetString("SaveData", name);
        }
        PlayerStore again(name);
        EXPECT_EQ(name, again.GetString("SaveData")) << name << " kept nothing";
    }
    fs::current_path(cwd);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        EXPECT_EQ(dir, entry.path().parent_path()) << entry.path();
    }
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

TEST(PlayerStorePathTest, DefaultFileFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(fs::path("/tmp/xdg-test/fennel/player.sqlite3"), PlayerStore::DefaultFile());
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ("player.sqlite3", PlayerStore::DefaultFile().filename());
    EXPECT_NE(fs::path("relative/path/fennel/player.sqlite3"), PlayerStore::DefaultFile());
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace Engine
