/*
 * Keeps a player's progress as key-value pairs in a SQLite file, or in memory when no file can be
 * used. Opening runs in a fixed order: LookFirst inspects the path, TakeLock keeps other runs
 * away, and OpenLocked opens and checks the database. Each step goes on, falls back to memory or
 * refuses the file. The reads and writes then share three prepared statements, which Close
 * finalizes together with the connection. An empty file_ marks a store in memory, and openError_
 * and openCode_ carry the last failure from the step that met it to the one that judges it.
 */
#include "engine/store/PlayerStore.h"

#include "engine/util/Context.h"

#include "engine/log/Log.h"
#include "engine/util/KeptHeap.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// After each write the page copies the file system that holds the store into
// the browser's storage (web/index.html); the game goes on at once.
EM_JS(void, FennelStoreSaved, (), {
    if (Module.onStoreSaved) Module.onStoreSaved();
});
#endif

namespace Engine {
namespace {

namespace fs = std::filesystem;

constexpr char kDatabaseHeader[16] = "SQLite format 3";  // with its terminating zero: 16 bytes
constexpr std::chrono::milliseconds kRetryDelay{100};
// How long SQLite itself keeps trying when another connection holds the database locked, before a
// call fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// The slot that Active and SetActive share. It holds null until a store is set or first asked for.
struct ActiveStore {
    std::unique_ptr<PlayerStore> store;
};

std::unique_ptr<PlayerStore>& ActiveSlot() {
    return Context::Get<ActiveStore>().store;
}

// Whole seconds since the epoch. Two calls within a second give the same text, so MoveAside adds a
// counter when a name is taken.
std::string Timestamp() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// SQLite's memory comes from a kept heap: a save during play reuses the blocks
// the last one freed instead of asking the system allocator each time.
KeptHeap& SqliteHeap() {
    // Never destroyed: SQLite may free after every other static is gone.
    static KeptHeap& heap = *new KeptHeap(size_t{256} << 10);
    return heap;
}

// SQLite is C code and expects null on failure, so the exception has to be caught before it
// reaches SQLite.
void* SqliteAllocate(int bytes) {
    try {
        return SqliteHeap().Allocate(static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;  // SQLite reports SQLITE_NOMEM
    }
}
void SqliteFree(void* p) {
    SqliteHeap().Free(p);
}
void* SqliteReallocate(void* p, int bytes) {
    try {
        return SqliteHeap().Reallocate(p, static_cast<size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
// SQLite counts its memory with this figure, so it must be the block's real size, which may be
// more than was asked for.
int SqliteSize(void* p) {
    return static_cast<int>(KeptHeap::UsableSize(p));
}
int SqliteRoundUp(int bytes) {
    return static_cast<int>(KeptHeap::RoundUp(static_cast<size_t>(bytes)));
}
// The heap builds itself on first use, so SQLite's start and shutdown have nothing to do here.
int SqliteInit(void*) {
    return SQLITE_OK;
}
void SqliteShutdown(void*) {}

// Set once, before SQLite's first use (it refuses the setting after that).
void UseKeptHeap() {
    // A static's initialiser runs once, so every later open passes straight through. A refusal is
    // only logged: SQLite then goes on with the allocator it already has.
    static const bool set = [] {
        static const sqlite3_mem_methods methods = {&SqliteAllocate, &SqliteFree,    &SqliteReallocate,
                                                    &SqliteSize,     &SqliteRoundUp, &SqliteInit,
                                                    &SqliteShutdown, nullptr};
        const bool ok = sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
        if (!ok)
            Log::Warning("player store: SQLite was started before its heap was set; it uses the system's");
        return ok;
    }();
    (void)set;
}

// Only these say the bytes themselves are wrong; every other failure may pass.
bool IsDamage(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267
    // & 0xff is 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What lies at a store's path before anything opens it.
enum class FileState { Absent, Regular, OtherKind, Unknown };

struct Inspection {
    FileState state;
    std::string what;  // the kind of file, or why it could not be looked at
};

std::string KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a directory";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

Inspection Inspect(const fs::path& file) {
    std::error_code ec;
    // Follows links, so a link to a regular file counts as regular and a dangling link as absent.
    fs::file_status status = fs::status(file, ec);
    // Tested before ec, because a missing file may set ec as well; the other way round, a new
    // store's path would count as Unknown and end up in memory.
    if (status.type() == fs::file_type::not_found) return {FileState::Absent, ""};
    if (ec) return {FileState::Unknown, ec.message()};
    if (status.type() != fs::file_type::regular) return {FileState::OtherKind, KindName(status.type())};
    return {FileState::Regular, ""};
}

// Whether a regular file is empty or starts as every SQLite database does;
// nothing when it cannot be read, with the reason in `error`.
std::optional<bool> EmptyOrDatabase(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    char head[sizeof kDatabaseHeader] = {};
    // A short read sets the end-of-file and fail bits but not bad(), so a small file is judged by
    // its length rather than reported as an error.
    in.read(head, sizeof head);
    std::streamsize n = in.gcount();
    if (in.bad()) {
        error = "read error";
        return std::nullopt;
    }
    // A file of 10 bytes is neither empty nor long enough for the header, so it does not fit.
    // Empty files pass because SQLite turns them into a new database.
    return n == 0 || (n == sizeof head && std::memcmp(head, kDatabaseHeader, sizeof head) == 0);
}

std::string Refused(const fs::path& file, const std::string& what) {
    return "player store: " + file.string() + " " + what +
           "; it is left as it is (name a new file, an empty one or an existing store)";
}

}  // namespace

PlayerStore::PlayerStore() = default;

// Always ends with a store and never refuses. A path of its own is refused only when another run
// holds the lock; that case is logged here, while the other failures have already fallen back to
// memory inside OpenFile.
PlayerStore::PlayerStore(std::filesystem::path file) {
    std::string refusal;
    if (OpenFile(std::move(file), StorePlace::Own, refusal)) return;
    Log::Error(refusal + "; progress will not be kept after this run");
    OpenMemory();
}

// Null means the file was refused, with the reason in refusal. A store that is returned may still
// be in memory, if the file could not be used.
std::unique_ptr<PlayerStore> PlayerStore::Open(std::filesystem::path file, StorePlace place,
                                               std::string& refusal) {
    std::unique_ptr<PlayerStore> s(new PlayerStore());
    if (!s->OpenFile(std::move(file), place, refusal)) return nullptr;
    return s;
}

std::unique_ptr<PlayerStore> PlayerStore::InMemory() {
    std::unique_ptr<PlayerStore> s(new PlayerStore());
    s->OpenMemory();
    return s;
}

PlayerStore::~PlayerStore() {
    // The database closes before the lock goes, so a waiting run cannot enter while this one still
    // has the file open.
    Close();
    lock_.Release();
}

bool PlayerStore::OpenFile(std::filesystem::path file, StorePlace place, std::string& refusal) {
    if (file.empty()) {
        OpenMemory();
        return true;
    }
    // An absolute path is always a plain file to SQLite: a name like "file:..."
    // or ":memory:" from the command line or the environment cannot turn into a
    // URI with its own options or into a store that silently keeps nothing.
    std::error_code ec;
    if (!file.is_absolute()) file = fs::absolute(file, ec);
    // Each step runs only if the one before said Go. InMemory ends the chain too but counts as
    // success, since a working store is then open; only Refused returns false.
    Step step = LookFirst(file, place, refusal);
    if (step == Step::Go) step = TakeLock(file, refusal);
    if (step == Step::Go) step = OpenLocked(file, place, refusal);
    return step != Step::Refused;
}

// Looks at the file before anything is created beside it, so a refused file stays alone.
PlayerStore::Step PlayerStore::LookFirst(const std::filesystem::path& file, StorePlace place,
                                         std::string& refusal) {
    Inspection found = Inspect(file);
    if (found.state == FileState::Unknown) return FallBackToMemory(file, "cannot look at it: " + found.what);
    if (found.state == FileState::OtherKind) {
        // The same finding has two outcomes. A default path falls back to memory so that the game
        // can run, while a path the user named is refused so that the mistake is noticed.
        if (place == StorePlace::Own) {
            return FallBackToMemory(file, "it is " + found.what + ", not a store file");
        }
        refusal = Refused(file, "is " + found.what + ", not a player store");
        return Step::Refused;
    }
    // Only a named file has its header checked here. A default file with wrong bytes goes on to
    // OpenLocked, which treats it as damaged and moves it aside. An absent file passes for both.
    if (found.state == FileState::Regular && place == StorePlace::Named) {
        std::string error;
        std::optional<bool> fits = EmptyOrDatabase(file, error);
        if (!fits) return FallBackToMemory(file, "cannot read it: " + error);
        if (!*fits) {
            refusal = Refused(file, "is not a player store (not a SQLite database)");
            return Step::Refused;
        }
    }
    return Step::Go;
}

PlayerStore::Step PlayerStore::TakeLock(const std::filesystem::path& file, std::string& refusal) {
    std::error_code ec;
    // The lock file needs its folder. An error here is not reported by itself.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Beside the file itself, as SQLite's journal is, whichever link names it.
    fs::path lockFile = fs::weakly_canonical(file, ec);
    // If the links cannot be resolved, the path as given has to do. For /a/player.sqlite3 the lock
    // is /a/player.sqlite3.lock.
    if (ec) lockFile = file;
    lockFile += ".lock";
    std::string detail;
    switch (lock_.Acquire(lockFile, LockWait, detail)) {
        case StoreLock::Result::Held:
            return Step::Go;
        // Busy is refused for default and named paths alike.
        case StoreLock::Result::Busy:
            refusal = "player store: " + file.string() + " is in use by " + detail +
                      ", another run of the game on the same store (waited " +
                      std::to_string(LockWait.count()) + " ms for it)";
            return Step::Refused;
        // Without locks the store is still opened: the player keeps their progress, and the log
        // carries the risk.
        case StoreLock::Result::Unsupported:
            Log::Warning("player store: " + detail + "; two runs on this store would not be kept apart");
            return Step::Go;
        case StoreLock::Result::Failed:
            break;
    }
    return FallBackToMemory(file, detail);
}

PlayerStore::Step PlayerStore::OpenLocked(const std::filesystem::path& file, StorePlace place,
                                          std::string& refusal) {
    switch (OpenWithRetry(file, place)) {
        case Outcome::Opened:
            return Step::Go;
        case Outcome::Foreign:
            refusal = Refused(file, "is " + openError_ + ", not a player store");
            // A refused store gives the lock back at once rather than when the object goes. The
            // fallback below needs no such line, as OpenMemory releases the lock.
            lock_.Release();
            return Step::Refused;
        case Outcome::Damaged:
            if (place == StorePlace::Named) {
                refusal = Refused(file, "is damaged (" + openError_ + ")");
                lock_.Release();
                return Step::Refused;
            }
            // The new store is tried once, without the retry. If the move or this open fails,
            // control goes on to memory with openError_ from the last open that failed.
            if (MoveAside(file) && OpenDatabase(file, place) == Outcome::Opened) return Step::Go;
            break;
        case Outcome::Failed:
            break;
    }
    return FallBackToMemory(file, openError_);
}

PlayerStore::Outcome PlayerStore::OpenWithRetry(const std::filesystem::path& file, StorePlace place) {
    Outcome outcome = OpenDatabase(file, place);
    // Only Failed may pass with time. Damaged and Foreign describe the bytes in the file, which
    // waiting would not change.
    if (outcome != Outcome::Failed) return outcome;
    // A full disk or a busy device may have cleared a moment later.
    std::this_thread::sleep_for(kRetryDelay);
    return OpenDatabase(file, place);
}

PlayerStore::Step PlayerStore::FallBackToMemory(const std::filesystem::path& file, const std::string& why) {
    // Logged before OpenMemory, because why may refer to openError_, which a failing OpenMemory
    // would overwrite.
    Log::Error("player store: cannot use " + file.string() + " (" + why +
               "); it is left as it is, and progress will not be kept after this run");
    OpenMemory();
    return Step::InMemory;
}

void PlayerStore::OpenMemory() {
    // Leaves the file first, connection before lock, so that another run can take it while this
    // one plays on in memory.
    Close();
    lock_.Release();
    // If even this fails, db_ and the statements stay null: reads then find nothing and writes
    // return without effect.
    if (OpenDatabase(":memory:", StorePlace::Own) != Outcome::Opened) {
        Log::Error("player store: cannot open even an in-memory database (" + openError_ + ")");
    }
    // OpenDatabase has set file_ to ":memory:". Clearing it is what tells Save and Written that
    // there is no file to look after.
    file_.clear();
}

bool PlayerStore::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message may be null, for example when memory ran out, so the code's general text
        // stands in. It is copied before it is freed.
        openError_ = message ? message : sqlite3_errstr(rc);
        openCode_ = rc;
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Opens the file, checks it and prepares the statements. On any outcome but Opened the connection
// is closed again, so the caller may rename the file or try once more. Close leaves openError_ and
// openCode_ alone, and they still describe the failure.
PlayerStore::Outcome PlayerStore::OpenDatabase(const std::filesystem::path& file, StorePlace place) {
    Close();
    file_ = file;
    // Has to come before the open, which starts SQLite.
    UseKeptHeap();
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when the open fails. It holds the message, so the
        // text is copied first, and Close then frees the handle.
        openError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        openCode_ = rc;
        Close();
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    // From here on codes may carry extra high bits, so they are compared through IsDamage or a
    // mask, not directly.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        openError_ = "the file is read-only";
        openCode_ = SQLITE_READONLY;
        Close();
        return Outcome::Failed;
    }
    Outcome outcome = Outcome::Opened;
    // Runs before any statement that writes, so a foreign database is recognised while it is still
    // unchanged.
    if (!CheckTables(place, outcome)) {
        Close();
        return outcome;
    }
    // The journal makes each write atomic; NORMAL syncing keeps committed writes
    // through a killed process (only a power cut could lose the last ones).
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)") ||
        !Exec("SELECT count(*) FROM kv")) {
        Close();
        return IsDamage(openCode_) ? Outcome::Damaged : Outcome::Failed;
    }
    // CREATE TABLE IF NOT EXISTS accepts any existing kv, whatever its columns. Compiling the
    // statements is what tests them: a kv with columns name and data fails with "no such column"
    // and the primary code SQLITE_ERROR.
    if (!Prepare()) {
        Close();
        // The database reads, but its table kv has other columns: not a store of ours.
        if ((openCode_ & 0xff) == SQLITE_ERROR) {
            openError_ = "its table kv is not a key-value table (" + openError_ + ")";
            // Counted as damage so that OpenLocked handles it likewise: a default file is moved
            // aside, a named one refused.
            return Outcome::Damaged;
        }
        return IsDamage(openCode_) ? Outcome::Damaged : Outcome::Failed;
    }
    return Outcome::Opened;
}

// Returns false with the reason in outcome; on true, outcome is untouched. The query is an
// aggregate, so a readable database gives exactly one row, even with no tables at all.
bool PlayerStore::CheckTables(StorePlace place, Outcome& outcome) {
    // The first read of the file: here SQLite finds out whether it is a database at all.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT count(*), count(CASE WHEN name = 'kv' THEN 1 END) FROM sqlite_master "
                                "WHERE type = 'table'",
                                -1, &stmt, nullptr);
    int tables = 0, kv = 0;
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        tables = sqlite3_column_int(stmt, 0);
        kv = sqlite3_column_int(stmt, 1);
        // A row is the good result, so it is turned into SQLITE_OK and the one test below covers a
        // failed prepare and a failed step alike.
        rc = SQLITE_OK;
    } else {
        openError_ = sqlite3_errmsg(db_);
        openCode_ = rc;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        outcome = IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        return false;
    }
    // A database with tables but no kv was never a store (ours makes kv first):
    // a file the user named is then some other program's, and is not written.
    if (place == StorePlace::Named && tables > 0 && kv == 0) {
        openError_ = "a SQLite database without a table kv";
        outcome = Outcome::Foreign;
        return false;
    }
    return true;
}

// Stops at the first statement that fails and leaves those already made for Close. The second
// statement updates the row in place when the key exists, which needs the unique key that the
// table's primary key gives.
bool PlayerStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        int rc = sqlite3_prepare_v2(db_, sql, -1, out, nullptr);
        if (rc != SQLITE_OK) {
            openError_ = sqlite3_errmsg(db_);
            openCode_ = rc;
        }
        return rc == SQLITE_OK;
    };
    return prepare("SELECT value FROM kv WHERE key = ?1", &get_) &&
           prepare(
               "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
               "excluded.value",
               &set_) &&
           prepare("DELETE FROM kv WHERE key = ?1", &delete_);
}

// May be called at any time and more than once, since finalizing null does nothing. The statements
// go first: sqlite3_close refuses a connection that still has some. Code that borrows Database()
// must finalize its own for the same reason.
void PlayerStore::Close() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Renames the damaged file so that a new store can start at its path while the old bytes are kept.
// The caller must have closed the database and must hold the lock.
bool PlayerStore::MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    // Only a damaged regular file is ever moved; anything else was turned away before.
    if (!fs::is_regular_file(file, ec)) return false;
    fs::path aside = file;
    aside += ".unreadable-" + Timestamp();
    // For player.sqlite3 at second 1000 the names tried are player.sqlite3.unreadable-1000, then
    // player.sqlite3.unreadable-1000-1, -2 and so on, so an earlier copy is not overwritten.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".unreadable-" + Timestamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("player store: " + file.string() + " is unreadable (" + openError_ +
                   ") and could not be moved aside: " + ec.message());
        return false;
    }
    // The write-ahead log and its index belong to the old database. They go along under matching
    // names, so that the copy stays complete and the new store does not meet another database's
    // log. Either may be absent, and an error here does not stop the new store.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (fs::exists(side, ignored)) fs::rename(side, sideAside, ignored);
    }
    Log::Error("player store: " + file.string() + " is unreadable (" + openError_ + "); kept it as " +
               aside.string() + " and started a new store");
    return true;
}

// The value for a key, or nothing when it is absent or the store is not open. An empty value is
// still a value, so HasKey returns true for it.
std::optional<std::string> PlayerStore::Find(const std::string& key) const {
    if (!get_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(get_, 0);
        // The byte count keeps any zero bytes inside the value. The text belongs to the statement,
        // so it is copied before the reset.
        int n = sqlite3_column_bytes(get_, 0);
        result = std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
    }
    // Ends the read. A statement left on its row would hold its read transaction open, and a
    // checkpoint could not get past it.
    sqlite3_reset(get_);
    return result;
}

bool PlayerStore::HasKey(const std::string& key) const {
    return Find(key).has_value();
}

std::string PlayerStore::GetString(const std::string& key, const std::string& fallback) const {
    return Find(key).value_or(fallback);
}

// Each call commits by itself, so the value is kept without Save. A failure is only logged, and
// the old value stays.
void PlayerStore::SetString(const std::string& key, const std::string& value) {
    if (!set_) return;
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    if (rc != SQLITE_DONE)
        Log::Error("player store: could not save '" + key + "': " + sqlite3_errmsg(db_));
    else
        Written();
}

void PlayerStore::DeleteKey(const std::string& key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // Deleting an absent key also ends in SQLITE_DONE, so it counts as a write.
    int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    if (rc != SQLITE_DONE)
        Log::Error("player store: could not delete '" + key + "': " + sqlite3_errmsg(db_));
    else
        Written();
}

// Moves committed pages from the write-ahead log into the database file. PASSIVE waits for nobody
// and copies what it can; the rest stays in the log, where it is still readable, so the result
// needs no check.
void PlayerStore::Save() {
    if (db_ && !file_.empty())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

// Called after each successful write or delete. Only the browser needs it, and only for a store
// with a file.
void PlayerStore::Written() {
#ifdef __EMSCRIPTEN__
    if (!file_.empty()) FennelStoreSaved();
#endif
}

// Picks the store at start-up: the named file, else the default one, else memory. Null means the
// file was refused and the reason logged, so the caller must test the result.
std::unique_ptr<PlayerStore> PlayerStore::OpenPlayers(const std::filesystem::path& named) {
    std::string refusal;
    if (named.empty() && DefaultFile().empty()) {
        Log::Warning(
            "neither XDG_DATA_HOME nor HOME names an absolute folder: progress is kept for this run only");
        return InMemory();
    }
    std::unique_ptr<PlayerStore> store = named.empty() ? Open(DefaultFile(), StorePlace::Own, refusal)
                                                       : Open(named, StorePlace::Named, refusal);
    if (!store) Log::Error(refusal);
    return store;
}

// With XDG_DATA_HOME=/data this is /data/fennel/player.sqlite3. If that is unset, empty or
// relative, HOME=/home/u gives /home/u/.local/share/fennel/player.sqlite3. An empty path means
// there is no place to keep a file.
std::filesystem::path PlayerStore::DefaultFile() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "fennel" / "player.sqlite3";
    }
    const char* home = std::getenv("HOME");
    if (!home || !std::filesystem::path(home).is_absolute()) return {};
    return std::filesystem::path(home) / ".local" / "share" / "fennel" / "player.sqlite3";
}

// Never fails for want of a store: the first call without one makes a store in memory, and later
// calls return the same one.
PlayerStore& PlayerStore::Active() {
    std::unique_ptr<PlayerStore>& s = ActiveSlot();
    if (!s) s = InMemory();
    return *s;
}

// Destroys the store held before, so references from Active() and handles from its Database() end
// here. After a null, the next Active() starts an empty store in memory.
void PlayerStore::SetActive(std::unique_ptr<PlayerStore> store) {
    ActiveSlot() = std::move(store);
}

}  // namespace Engine
