#pragma once
// The player's persistent key-value store of text values, one SQLite database.
// A value is durable once SetString returns: killing the process at any moment
// afterwards never loses it, and a kill during a write leaves the previous
// value intact (each write is one transaction in a write-ahead journal).
//
// Opening a file never loses what it holds:
// - A store file is used by one open store at a time, in this process or any
//   other: the lock beside it (StoreLock) is held while the store is open. A
//   second opener waits up to LockWait, then is refused with the holder named.
// - A failure that may pass (I/O error, full disk, permission, read-only, busy,
//   cannot open) leaves the file untouched; after one retry the store lives in
//   memory for this run and an error line names the file and the reason.
// - Only a regular file that SQLite finds damaged (not a database, corrupt, or
//   with a key table of another shape) counts as unreadable. In the game's own
//   place it is moved aside, never deleted, with an error line, and a fresh
//   store takes its place. A file the user named is refused instead, as is
//   anything there that is not a store: a directory, a device, a FIFO, a text
//   file, another program's database. Absent and empty files become new stores.

#include "engine/store/StoreLock.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

// Who chose the store's file, which decides what happens to one that is not a store.
enum class StorePlace {
    Own,    // the game's own place (DefaultFile): a damaged store file is moved aside
    Named,  // named by the user: a file that is not a store is refused and left alone
};

class PlayerStore {
public:
    static constexpr std::chrono::milliseconds LockWait{2000};

    // The store in `file`, or null when it is refused, with the reason (naming
    // the file) in `refusal`: another open store holds it, or, for a Named file,
    // it is not a store. Failures that may pass give an in-memory store, not null.
    static std::unique_ptr<PlayerStore> Open(std::filesystem::path file, StorePlace place,
                                             std::string& refusal);
    // Open(file, StorePlace::Own), where a refusal too falls back to memory with an error line.
    explicit PlayerStore(std::filesystem::path file);
    // A store that keeps nothing after the run (tests, and the fallbacks above).
    static std::unique_ptr<PlayerStore> InMemory();
    ~PlayerStore();
    PlayerStore(const PlayerStore&) = delete;
    PlayerStore& operator=(const PlayerStore&) = delete;

    bool HasKey(const std::string& key) const;
    std::optional<std::string> Find(const std::string& key) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    // Values are durable already; this folds the journal into the database file.
    void Save();

    const std::filesystem::path& File() const { return file_; }
    bool InMemoryOnly() const { return file_.empty(); }
    // The open database, for engine back ends that keep their own tables here.
    sqlite3* Database() const { return db_; }

    // The player's store: the file `named` (refused when it is no store), or the
    // game's own place when none is named (in memory when there is no such place,
    // with a warning). Null, with an error line saying why, when refused.
    static std::unique_ptr<PlayerStore> OpenPlayers(const std::filesystem::path& named);

    // $XDG_DATA_HOME/fennel/player.sqlite3, else ~/.local/share/fennel/player.sqlite3;
    // empty when neither variable names an absolute folder.
    static std::filesystem::path DefaultFile();

    // The store of the running game. Until one is set, an in-memory store.
    static PlayerStore& Active();
    static void SetActive(std::unique_ptr<PlayerStore> store);

private:
    // A write is in: the browser's page keeps a copy of the store's folder.
    void Written();
    // How an attempt to open a database ended.
    enum class Outcome { Opened, Damaged, Failed, Foreign };
    // Where opening a file stands after each of its steps.
    enum class Step { Go, Refused, InMemory };

    PlayerStore();
    bool OpenFile(std::filesystem::path file, StorePlace place, std::string& refusal);
    Step LookFirst(const std::filesystem::path& file, StorePlace place, std::string& refusal);
    Step TakeLock(const std::filesystem::path& file, std::string& refusal);
    Step OpenLocked(const std::filesystem::path& file, StorePlace place, std::string& refusal);
    Outcome OpenWithRetry(const std::filesystem::path& file, StorePlace place);
    Outcome OpenDatabase(const std::filesystem::path& file, StorePlace place);
    void OpenMemory();
    Step FallBackToMemory(const std::filesystem::path& file, const std::string& why);
    bool CheckTables(StorePlace place, Outcome& outcome);
    void Close();
    bool MoveAside(const std::filesystem::path& file);
    bool Prepare();
    bool Exec(const char* sql);

    std::filesystem::path file_;
    StoreLock lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string openError_;  // why the last open failed
    int openCode_ = 0;       // SQLite's code for it
};

}  // namespace Engine
