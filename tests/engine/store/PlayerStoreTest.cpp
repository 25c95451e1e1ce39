/*
 * Exercises the player store against real files, processes and signals: reopening, SIGKILL during
 * writes, corrupt or foreign files, a write limit that imitates a full disk, and two openers on
 * one file. A store is opened either by its constructor, which yields a usable object even if that
 * has to live in memory, or through Open, which can return null with a refusal text. Helpers build
 * awkward files and take snapshots of paths, so that a test can compare a path before and after an
 * opening attempt. Stores are closed by leaving an inner scope before the file is opened again,
 * because a file this process still holds is refused.
 */
#include "engine/store/PlayerStore.h"

#include "engine/log/Log.h"
#include "engine/sdk/EventTables.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Gives a test a folder of its own and a log capture. Log lines stay off stderr while the test
// runs, yet `log` still counts them, which is how the tests check what was reported.
class PlayerStoreTest : public ::testing::Test {
protected:
    PlayerStoreTest() {
        // The process id separates test programs running at once, the test name separates tests
        // within one program. Leftovers of an earlier run under the same id are cleared first.
        dir = fs::temp_directory_path() / ("fennel-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // `sub` is not created here, so a store opened on `file` has to make the missing folders
        // itself.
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
        // Key and value hold both kinds of quote, non-ASCII letters and text shaped like SQL. They
        // come back intact only if they reach the database as data and not as part of a statement.
        s.SetString("quote's \"and\" ünïcode", "x'); DROP TABLE kv; --");
        // A second write under the same key must replace the first: after reopening the level is
        // 3, not 2.
        s.SetString("SaveData", R"({"LevelNum":3})");
        s.SetString("gone", "soon");
        s.DeleteKey("gone");
        s.Save();
    }
    // The first store was closed by its scope, so what is read here can only come from the file.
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
    // The result is -2 when there is no pipe, -1 when the writer reported nothing, and otherwise
    // the last number reported.
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -2;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        PlayerStore s(file);
        for (int n = 0;; ++n) {
            // The 200 trailing letters make a torn value visible; a number cut short could still
            // pass for a number.
            s.SetString("value", std::to_string(n) + std::string(200, 'x'));
            // The report goes out only after SetString has returned, so a number in the pipe
            // stands for a completed write. An int is small enough for the pipe to take it whole.
            if (::write(pipeFd[1], &n, sizeof n) != sizeof n) ::_exit(1);
        }
    }
    ::close(pipeFd[1]);
    // The parent has closed its copy of the write end, leaving the child's as the only one. A read
    // therefore returns 0 once the child is dead; otherwise the draining loop below would wait
    // forever.
    int last = -1, n = 0;
    // With `reportsBeforeKill` 0 nothing is read here, so the kill can come while the child is
    // still opening the store.
    for (int i = 0; i < reportsBeforeKill && ::read(pipeFd[0], &n, sizeof n) == sizeof n; ++i)
        last = n;
    if (delayMicros > 0) ::usleep(static_cast<useconds_t>(delayMicros));
    ::kill(pid, SIGKILL);
    // Values reported while the kill was on its way still count as completed.
    while (::read(pipeFd[0], &n, sizeof n) == sizeof n)
        last = n;
    ::close(pipeFd[0]);
    ::waitpid(pid, nullptr, 0);
    return last;
}

// After each kill the file must hold the last reported value or the one after it. If 17 was the
// last report, 18 may already be stored, because the kill can fall between the write and its
// report; 16 would be a lost value and 19 an impossible one.
TEST_F(PlayerStoreTest, AThousandKilledWritersNeverLoseOrDamageACompletedValue) {
    // A fixed seed repeats the same report counts and delays for a given standard library, though
    // where each kill lands still depends on scheduling.
    std::mt19937 random(20261223);
    int previous = -1;  // the value the store held after the last kill
    for (int kill = 0; kill < 1000; ++kill) {
        int reports = std::uniform_int_distribution<int>(0, 40)(random);
        int delay = std::uniform_int_distribution<int>(0, 400)(random);
        int last = WriteUntilKilled(file, reports, delay);
        // -1 is a valid outcome, a writer killed before its first report; only -2, a failed pipe,
        // stops the test here.
        ASSERT_GE(last, -1) << "kill " << kill;
        // Destroyed at the end of each round, also on `continue`, so the next writer finds the
        // file free.
        PlayerStore s(file);
        std::optional<std::string> v = s.Find("value");
        if (last < 0 && previous < 0) {
            // Killed before anything was ever written: nothing, or the first value.
            ASSERT_TRUE(!v || *v == "0" + std::string(200, 'x')) << "kill " << kill;
            // The value 0 was stored but its report never arrived. From now on a value exists and
            // may not disappear.
            if (v) previous = 0;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << "kill " << kill << ": the stored value is gone";
        // stoi stops at the first letter, so "17xxx..." gives 17. Rebuilding the full text from
        // that number and comparing it catches a missing or altered tail.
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
        // What the next round must still find if its writer dies before writing anything.
        previous = stored;
    }
    // Reopening after a kill is ordinary recovery: none of the thousand openings in this process
    // may log an error.
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

TEST_F(PlayerStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreUsed) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the store opens it.
    std::ofstream(file) << "this is not a database, just some text that ran over the player's progress";
    {
        PlayerStore s(file);
        EXPECT_EQ(1u, log.Count(LogLevel::Error, "is unreadable"));
        EXPECT_FALSE(s.HasKey("SaveData"));
        s.SetString("SaveData", "{}");
        EXPECT_EQ("{}", s.GetString("SaveData"));
        // The replacement is a real file at the old path, not the fallback to memory.
        EXPECT_FALSE(s.InMemoryOnly());
    }
    size_t aside = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // Only the start of the name is matched, since the test does not fix what follows the
        // dash.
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
    // A folder cannot be made beneath a regular file, whatever rights the user running the tests
    // has, which a read-only folder would not guarantee.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    PlayerStore s(dir / "blocker" / "player.sqlite3");
    EXPECT_TRUE(s.InMemoryOnly());
    EXPECT_EQ(1u, log.Count(LogLevel::Error, "progress will not be kept"));
    // The fallback still serves reads and writes for as long as the object lives.
    s.SetString("k", "v");
    EXPECT_EQ("v", s.GetString("k"));
}

// Names that SQLite would otherwise read as options stay plain files in the
// folder they name, and nothing is written anywhere else.
TEST_F(PlayerStoreTest, StoreNamesAreAlwaysPlainFilesInTheirOwnFolder) {
    fs::create_directories(dir);
    // The current folder belongs to the whole process. The loop uses only EXPECT, so a failed
    // check does not return before the folder is put back.
    fs::path cwd = fs::current_path();
    fs::current_path(dir);
    for (const char* name :
         {"file:player.db?vfs=memdb&mode=memory", ":memory:", "file::memory:?cache=shared"}) {
        {
            PlayerStore s(name);
            EXPECT_FALSE(s.InMemoryOnly()) << name;
            // A relative name must be resolved to an absolute path at opening, so `File()` reports
            // it under `dir`.
            EXPECT_EQ(dir / name, s.File()) << name;
            s.SetString("SaveData", name);
        }
        // A store that lived only in memory would come back empty here, so this reopening shows
        // that each name became a file.
        PlayerStore again(name);
        EXPECT_EQ(name, again.GetString("SaveData")) << name << " kept nothing";
    }
    fs::current_path(cwd);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        EXPECT_EQ(dir, entry.path().parent_path()) << entry.path();
    }
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

// Reads without text conversion. A file that cannot be opened gives an empty string, the same as
// an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Creates missing parent folders and replaces earlier content. The file is closed on return, so a
// store can be opened on it at once.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// What can be seen of a path: its kind, and a file's bytes or a folder's names.
struct Seen {
    fs::file_type type;
    std::string content;
    bool operator==(const Seen&) const = default;
};

// For anything but regular files and folders only the kind is recorded: opening a FIFO to read it
// would block without a writer. Errors from `status` land in `ec` instead of being thrown, so a
// missing path can be looked at too.
Seen Look(const fs::path& path) {
    std::error_code ec;
    Seen seen{fs::status(path, ec).type(), ""};
    if (seen.type == fs::file_type::regular) seen.content = ReadBytes(path);
    if (seen.type == fs::file_type::directory) {
        // Folder listings have no fixed order; the sorted set makes two looks at an unchanged
        // folder compare equal.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(path))
            names.insert(entry.path().filename().string());
        for (const std::string& n : names)
            seen.content += n + "\n";
    }
    return seen;
}

// Throws when `folder` does not exist, so callers create it first.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

size_t MovedAsideCount(const fs::path& file) {
    size_t n = 0;
    for (const std::string& name : NamesIn(file.parent_path())) {
        // rfind with position 0 tries a match only at the start, so for `player.sqlite3` a name
        // such as `player.sqlite3.unreadable-1` counts and `player.sqlite3-wal` does not.
        if (name.rfind(file.filename().string() + ".unreadable-", 0) == 0) ++n;
    }
    return n;
}

// A real store whose first page, past the 100-byte file header, is overwritten:
// SQLite knows it for a database and finds it corrupt.
void WriteDamagedStore(const fs::path& file) {
    {
        PlayerStore s(file);
        s.SetString("SaveData", R"({"LevelNum":9})");
    }
    std::string bytes = ReadBytes(file);
    // Keeps the loop below within range, its last index being 4095. An ASSERT in a helper leaves
    // only the helper, so the test that called it goes on.
    ASSERT_GT(bytes.size(), 4096u);
    // Bytes 0 to 99 stay as they were, so the file still carries SQLite's signature. That is what
    // separates this case from a text file, which is refused as no database at all.
    for (size_t i = 100; i < 4096; ++i)
        bytes[i] = '\xa5';
    WriteBytes(file, bytes);
}

// A SQLite database with a table of its own and none of a store's.
void WriteOtherDatabase(const fs::path& file) {
    {
        // Starts from a real store to get a valid SQLite file, adds a foreign table, then drops
        // `kv`, so the missing table is the reason left for refusing it.
        PlayerStore s(file);
        ASSERT_TRUE(
            ExecWithParams(s.Database(), "CREATE TABLE photos (id INTEGER PRIMARY KEY, name TEXT)", {}));
        ASSERT_TRUE(ExecWithParams(s.Database(), "INSERT INTO photos (name) VALUES ('beach')", {}));
        ASSERT_TRUE(ExecWithParams(s.Database(), "DROP TABLE kv", {}));
    }
    // A database made by another program would not have a store's lock file beside it.
    fs::remove(fs::path(file.string() + ".lock"));
}

// One kind of path that Open must refuse. `what` labels failures and `says` is the fragment
// expected in the refusal; `make` returns the path because the cases use different names and the
// device lies outside `dir`.
struct NotAStore {
    const char* what;
    std::function<fs::path(const fs::path& dir)> make;  // makes the file in `dir`, returns its path
    const char* says;
};

// The list is built on the first call and then shared. The files themselves are made only when a
// test calls `make`.
const std::vector<NotAStore>& NotAStores() {
    static const std::vector<NotAStore> cases = {
        {"a device", [](const fs::path&) { return fs::path("/dev/null"); }, "is a character device"},
        {"a folder",
         [](const fs::path& dir) {
             fs::create_directories(dir / "store");
             WriteBytes(dir / "store" / "photo.jpg", "jpeg");
             return dir / "store";
         },
         "is a directory"},
        {"a FIFO",
         [](const fs::path& dir) {
             ::mkfifo((dir / "store").c_str(), 0644);
             // A plain read-only open of a FIFO waits for a writer, so a store that opened it that
             // way before checking its kind would hang here.
             return dir / "store";
         },
         "is a FIFO"},
        {"a text file",
         [](const fs::path& dir) {
             WriteBytes(dir / "notes.txt", "shopping: eggs, flour\n");
             return dir / "notes.txt";
         },
         "not a SQLite database"},
        {"two bytes of text",
         [](const fs::path& dir) {
             // Shorter than SQLite's 100-byte header, but not empty: an empty file is accepted as
             // a new store, these two bytes are not.
             WriteBytes(dir / "store", "hi");
             return dir / "store";
         },
         "not a SQLite database"},
        {"a damaged store",
         [](const fs::path& dir) {
             WriteDamagedStore(dir / "store");
             return dir / "store";
         },
         "is damaged (database disk image is malformed)"},
        {"another program's database",
         [](const fs::path& dir) {
             WriteOtherDatabase(dir / "photos.db");
             return dir / "photos.db";
         },
         "without a table kv"},
    };
    return cases;
}

TEST_F(PlayerStoreTest, ANamedFileThatIsNotAStoreIsRefusedAndLeftAsItIs) {
    for (const NotAStore& c : NotAStores()) {
        // Several cases use the name `store`, once as a folder, once as a FIFO and otherwise as a
        // file, so each starts from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::path path = c.make(dir);
        // Both snapshots have to be taken before Open, as they are the only record of the
        // untouched state.
        Seen before = Look(path);
        std::set<std::string> beside = NamesIn(path.parent_path());
        std::string refusal;
        std::unique_ptr<PlayerStore> s = PlayerStore::Open(path, StorePlace::Named, refusal);
        EXPECT_EQ(nullptr, s) << c.what;
        EXPECT_NE(std::string::npos, refusal.find(path.string() + " ")) << c.what << ": " << refusal;
        EXPECT_NE(std::string::npos, refusal.find(c.says)) << c.what << ": " << refusal;
        EXPECT_TRUE(before == Look(path)) << c.what << " was changed";
        // At most the lock file is new beside it (made before SQLite looks inside).
        std::set<std::string> after = NamesIn(path.parent_path());
        // Erased on both sides because the damaged store was itself made through a store, so its
        // lock file may exist before Open is called.
        beside.erase(path.filename().string() + ".lock");
        after.erase(path.filename().string() + ".lock");
        EXPECT_EQ(beside, after) << c.what;
    }
    // A device is turned away before a lock file is made beside it.
    EXPECT_FALSE(fs::exists("/dev/null.lock"));
    // With a named file the caller gets the reason in `refusal`; it is not logged as an error as
    // well.
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

// The names stand for a file whose folders are missing too, a file of zero bytes, and a store with
// a value in it.
TEST_F(PlayerStoreTest, ANamedFileThatIsAbsentEmptyOrAStoreIsUsed) {
    fs::create_directories(dir);
    WriteBytes(dir / "empty", "");
    {
        PlayerStore existing(dir / "store");
        existing.SetString("SaveData", R"({"LevelNum":2})");
    }
    for (const char* name : {"new/sub/player", "empty", "store"}) {
        std::string refusal;
        {
            std::unique_ptr<PlayerStore> s = PlayerStore::Open(dir / name, StorePlace::Named, refusal);
            ASSERT_NE(nullptr, s) << name << ": " << refusal;
            EXPECT_FALSE(s->InMemoryOnly()) << name;
            // Only this file had content beforehand, and opening it by name must not reset it. The
            // conversion to std::string compares the text, not two pointers.
            if (std::string(name) == "store") {
                EXPECT_EQ(R"({"LevelNum":2})", s->GetString("SaveData"));
            }
            s->SetString("SaveData", name);
        }
        // The name itself was stored as the value, so reading it back shows both that it was kept
        // and that it went into the right file.
        std::unique_ptr<PlayerStore> again = PlayerStore::Open(dir / name, StorePlace::Named, refusal);
        ASSERT_NE(nullptr, again) << name << ": " << refusal;
        EXPECT_EQ(name, again->GetString("SaveData"));
    }
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

// In the game's own place a damaged regular file is moved aside for a fresh store;
// anything else there is left alone and the run keeps its progress in memory.
TEST_F(PlayerStoreTest, InItsOwnPlaceOnlyADamagedRegularFileIsMovedAside) {
    // Here `make` gets the exact path to fill, since the game's own place is fixed. `movedAside`
    // false means that the store is expected to fall back to memory.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool movedAside;
    };
    const Case cases[] = {
        {"a text file", [](const fs::path& f) { WriteBytes(f, "not a database"); }, true},
        {"a damaged store", [](const fs::path& f) { WriteDamagedStore(f); }, true},
        {"a folder",
         [](const fs::path& f) {
             fs::create_directories(f);
             WriteBytes(f / "keep.txt", "mine");
         },
         false},
        {"a FIFO",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path());
             ::mkfifo(f.c_str(), 0644);
         },
         false},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        c.make(file);
        Seen before = Look(file);
        // Cleared after `make`, which may open a store itself, so the counts below cover only the
        // opening under test.
        log.Clear();
        {
            std::string refusal;
            std::unique_ptr<PlayerStore> s = PlayerStore::Open(file, StorePlace::Own, refusal);
            ASSERT_NE(nullptr, s) << c.what << ": " << refusal;
            // The two outcomes exclude each other: either the old file went aside and the new
            // store is on disk, or the path stayed and the store is in memory.
            EXPECT_EQ(!c.movedAside, s->InMemoryOnly()) << c.what;
            EXPECT_FALSE(s->HasKey("SaveData")) << c.what;
            s->SetString("SaveData", "{}");
        }
        EXPECT_EQ(1u, log.Count(LogLevel::Error, file.string())) << c.what;
        if (c.movedAside) {
            ASSERT_EQ(1u, MovedAsideCount(file)) << c.what;
            for (const std::string& name : NamesIn(file.parent_path())) {
                // Names with -wal or -shm are SQLite's side files; only the database itself has to
                // match the bytes recorded before.
                if (name.find(".unreadable-") != std::string::npos &&
                    name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos) {
                    EXPECT_EQ(before.content, ReadBytes(file.parent_path() / name)) << c.what;
                }
            }
            // Reads the value back through another store, which works only because the first was
            // closed at the end of its scope.
            EXPECT_EQ("{}", PlayerStore(file).GetString("SaveData"))
                << c.what << ": the fresh store keeps values";
        } else {
            EXPECT_EQ(0u, MovedAsideCount(file)) << c.what;
            EXPECT_TRUE(before == Look(file)) << c.what << " was changed";
            EXPECT_EQ(1u, log.Count(LogLevel::Error, "progress will not be kept")) << c.what;
        }
    }
}

// Writes past `bytes` fail for this process as they would on a full disk (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. It has to be ignored before the limit is lowered,
        // so that a write past the limit returns an error instead.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit changes. An unprivileged process cannot raise a lowered hard limit
        // again, so the destructor could not restore it.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(PlayerStoreTest, AFailureThatMayPassLeavesTheFileAloneAndKeepsTheRunInMemory) {
    {
        PlayerStore s(file);
        s.SetString("SaveData", R"({"LevelNum":7})");
    }
    Seen before = Look(file);
    std::set<std::string> beside = NamesIn(file.parent_path());
    // Both places must end alike: a passing failure neither moves the file aside nor makes Open
    // refuse, even for a named file.
    for (StorePlace place : {StorePlace::Own, StorePlace::Named}) {
        log.Clear();
        {
            // The store file itself is smaller than this; its shared-memory index is not.
            FileSizeLimit full(4096);
            std::string refusal;
            // Declared after `full`, the store is destroyed first, so it is also closed while the
            // limit applies.
            std::unique_ptr<PlayerStore> s = PlayerStore::Open(file, place, refusal);
            ASSERT_NE(nullptr, s) << refusal;
            EXPECT_TRUE(s->InMemoryOnly());
            EXPECT_FALSE(s->HasKey("SaveData"));
            s->SetString("k", "v");
            EXPECT_EQ("v", s->GetString("k"));
        }
        ASSERT_EQ(1u, log.Count(LogLevel::Error)) << "place " << static_cast<int>(place);
        // The count just asserted guarantees an entry to refer to. The reference is used only
        // until the log is cleared in the next round.
        const std::string& line = log.Entries().back().text;
        EXPECT_NE(std::string::npos, line.find(file.string() + " (")) << line;
        EXPECT_NE(std::string::npos, line.find("I/O error")) << line;
        EXPECT_NE(std::string::npos, line.find("left as it is")) << line;
        EXPECT_TRUE(before == Look(file));
        // SQLite's own side files may stay behind, the journal empty: nothing in it to lose.
        std::set<std::string> after = NamesIn(file.parent_path());
        after.erase(file.filename().string() + "-shm");
        if (after.erase(file.filename().string() + "-wal")) {
            EXPECT_EQ(0u, fs::file_size(file.string() + "-wal"));
        }
        // Any other new name, such as a copy moved aside, would make the two sets differ.
        EXPECT_EQ(beside, after);
    }
    // With the limit lifted the same file opens normally and still holds level 7.
    EXPECT_EQ(R"({"LevelNum":7})", PlayerStore(file).GetString("SaveData"));
}

TEST_F(PlayerStoreTest, ASecondStoreOnTheSameFileInOneProcessIsRefusedWhileTheFirstIsOpen) {
    auto first = std::make_unique<PlayerStore>(file);
    first->SetString("SaveData", R"({"LevelNum":4})");
    std::string refusal;
    // Being in use is not damage: even in the game's own place the file is refused, not moved
    // aside.
    EXPECT_EQ(nullptr, PlayerStore::Open(file, StorePlace::Own, refusal));
    EXPECT_NE(std::string::npos,
              refusal.find(file.string() + " is in use by this process (" + std::to_string(::getpid()) + ")"))
        << refusal;
    {
        PlayerStore second(file);  // the constructor cannot refuse: it keeps to memory
        EXPECT_TRUE(second.InMemoryOnly());
        // This value must die with the second store, while the first goes on to write level 5 to
        // the file.
        second.SetString("SaveData", R"({"LevelNum":0})");
    }
    EXPECT_EQ(1u, log.Count(LogLevel::Error, "progress will not be kept"));
    first->SetString("SaveData", R"({"LevelNum":5})");
    // Closing the first store releases the file; without this the opening below would be refused
    // too.
    first.reset();
    std::unique_ptr<PlayerStore> third = PlayerStore::Open(file, StorePlace::Named, refusal);
    ASSERT_NE(nullptr, third) << refusal;
    EXPECT_EQ(R"({"LevelNum":5})", third->GetString("SaveData")) << "progress went backwards";
}

// Forks a process that opens the store, stores `value`, says so through the
// returned pipe and then keeps the store open for `holdMicros`, or until killed
// when it is negative.
pid_t HoldInAnotherProcess(const fs::path& file, const std::string& value, int holdMicros, int& readFrom) {
    // Returns the child's id, or -1 on failure. The caller then owns the read end in `readFrom`
    // and must reap the child. The child never returns from here, so no second copy of the test
    // goes on running.
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        {
            // The store has a scope of its own because _exit runs no destructors: a timed holder
            // has to close it before leaving.
            PlayerStore s(file);
            s.SetString("SaveData", value);
            // 'm' tells the parent that the child fell back to memory and so does not hold the
            // file.
            char ready = s.InMemoryOnly() ? 'm' : 'y';
            if (::write(pipeFd[1], &ready, 1) != 1) ::_exit(1);
            if (holdMicros < 0) {
                // pause returns after a handled signal, hence the loop; only a signal that ends
                // the process gets it out.
                for (;;)
                    ::pause();
            }
            ::usleep(static_cast<useconds_t>(holdMicros));
        }
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    readFrom = pipeFd[0];
    return pid;
}

// Blocks until the child reports or dies. Only 'y' counts: end of file, from a child that died
// early, and 'm' both give false. Closes `fd`, so it can be used once per holder.
bool WaitUntilReady(int fd) {
    char ready = 0;
    bool ok = ::read(fd, &ready, 1) == 1 && ready == 'y';
    ::close(fd);
    return ok;
}

TEST_F(PlayerStoreTest, ASecondProcessWaitsForTheStoreOrIsRefusedAndAKilledHolderBlocksNothing) {
    // A holder that closes within the wait: the second opener gets the store after it.
    int fd = -1;
    // Holds the file for 0.3 seconds after the ready byte, so the opener below normally meets a
    // busy file and has to wait.
    pid_t quick = HoldInAnotherProcess(file, R"({"LevelNum":3})", 300000, fd);
    ASSERT_GT(quick, 0);
    ASSERT_TRUE(WaitUntilReady(fd));
    std::string refusal;
    {
        std::unique_ptr<PlayerStore> s = PlayerStore::Open(file, StorePlace::Named, refusal);
        ASSERT_NE(nullptr, s) << refusal;
        EXPECT_EQ(R"({"LevelNum":3})", s->GetString("SaveData"));
    }
    ::waitpid(quick, nullptr, 0);

    // A holder that keeps it: refused, naming the holder; once it is killed, no wait.
    pid_t keeper = HoldInAnotherProcess(file, R"({"LevelNum":8})", -1, fd);
    ASSERT_GT(keeper, 0);
    ASSERT_TRUE(WaitUntilReady(fd));
    // This holder never lets go by itself, so null can come back only because the waiting has an
    // end.
    EXPECT_EQ(nullptr, PlayerStore::Open(file, StorePlace::Own, refusal));
    EXPECT_NE(std::string::npos, refusal.find("in use by process " + std::to_string(keeper))) << refusal;
    ::kill(keeper, SIGKILL);
    ::waitpid(keeper, nullptr, 0);
    // waitpid has returned, so the holder is gone. It never closed its store, yet its lock no
    // longer counts and its value is in the file.
    std::unique_ptr<PlayerStore> s = PlayerStore::Open(file, StorePlace::Own, refusal);
    ASSERT_NE(nullptr, s) << refusal;
    EXPECT_FALSE(s->InMemoryOnly());
    EXPECT_EQ(R"({"LevelNum":8})", s->GetString("SaveData"));
    EXPECT_EQ(0u, log.Count(LogLevel::Error));
}

TEST(PlayerStorePathTest, DefaultFileFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(fs::path("/tmp/xdg-test/fennel/player.sqlite3"), PlayerStore::DefaultFile());
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    // The fallback folder is not fixed here; the test only requires that it is not the relative
    // one.
    EXPECT_EQ("player.sqlite3", PlayerStore::DefaultFile().filename());
    EXPECT_NE(fs::path("relative/path/fennel/player.sqlite3"), PlayerStore::DefaultFile());
    // Unset and empty are different states, so a variable that was unset is removed again.
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
}  // namespace Engine
