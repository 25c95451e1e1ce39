#include "engine/store/PlayerStore.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>

namespace Engine {
namespace {

std::unique_ptr<PlayerStore>& ActiveSlot() {
    static std::unique_ptr<PlayerStore> store;
    return store;
}

std::string Timestamp() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

PlayerStore::PlayerStore() = default;

PlayerStore::PlayerStore(std::filesystem::path file) {
    // An absolute path is always a plain file to SQLite: a name like "file:..."
    // or ":memory:" from the command line or the environment cannot turn into a
    // URI with its own options or into a store that silently keeps nothing.
    std::error_code ec;
    if (!file.empty() && !file.is_absolute()) file = std::filesystem::absolute(file, ec);
    if (Open(file)) return;
    // Unreadable: keep the old file for the player (or support), start afresh.
    MoveAside(file);
    if (Open(file)) return;
    Log::Error("player store: cannot create " + file.string() + " (" + openError_ +
               "); progress will not be kept after this run");
    file_.clear();
    if (!Open(":memory:")) Log::Error("player store: cannot open even an in-memory database");
    file_.clear();
}

std::unique_ptr<PlayerStore> PlayerStore::InMemory() {
    std::unique_ptr<PlayerStore> s(new PlayerStore());
    s->Open(":memory:");
    s->file_.clear();
    return s;
}

PlayerStore::~PlayerStore() { Close(); }

bool PlayerStore::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        openError_ = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool PlayerStore::Open(const std::filesystem::path& file) {
    Close();
    bool memory = file == ":memory:";
    if (!memory) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    }
    file_ = file;
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        openError_ = sqlite3_errstr(rc);
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // The journal makes each write atomic; NORMAL syncing keeps committed writes
    // through a killed process (only a power cut could lose the last ones).
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)") ||
        !Exec("SELECT count(*) FROM kv") || !Prepare()) {
        Close();
        return false;
    }
    return true;
}

bool PlayerStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        int rc = sqlite3_prepare_v2(db_, sql, -1, out, nullptr);
        if (rc != SQLITE_OK) openError_ = sqlite3_errmsg(db_);
        return rc == SQLITE_OK;
    };
    return prepare("SELECT value FROM kv WHERE key = ?1", &get_) &&
           prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   &set_) &&
           prepare("DELETE FROM kv WHERE key = ?1", &delete_);
}

void PlayerStore::Close() {
    for (sqlite3_stmt** s : {&get_, &set_, &delete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void PlayerStore::MoveAside(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::filesystem::path aside = file;
    aside += ".unreadable-" + Timestamp();
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
        aside = file;
        aside += ".unreadable-" + Timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideAside, ignored);
    }
    if (ec) {
        Log::Error("player store: " + file.string() + " is unreadable (" + openError_ +
                   ") and could not be moved aside: " + ec.message());
    } else {
        Log::Error("player store: " + file.string() + " is unreadable (" + openError_ + "); kept it as " +
                   aside.string() + " and started a new store");
    }
}

std::optional<std::string> PlayerStore::Find(const std::string& key) const {
    if (!get_) return std::nullopt;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> result;
    if (sqlite3_step(get_) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(get_, 0);
        int n = sqlite3_column_bytes(get_, 0);
        result = std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
    }
    sqlite3_reset(get_);
    return result;
}

bool PlayerStore::HasKey(const std::string& key) const { return Find(key).has_value(); }

std::string PlayerStore::GetString(const std::string& key, const std::string& fallback) const {
    return Find(key).value_or(fallback);
}

void PlayerStore::SetString(const std::string& key, const std::string& value) {
    if (!set_) return;
    sqlite3_reset(set_);
    sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(set_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(set_);
    sqlite3_reset(set_);
    if (rc != SQLITE_DONE) Log::Error("player store: could not save '" + key + "': " + sqlite3_errmsg(db_));
}

void PlayerStore::DeleteKey(const std::string& key) {
    if (!delete_) return;
    sqlite3_reset(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    if (rc != SQLITE_DONE) Log::Error("player store: could not delete '" + key + "': " + sqlite3_errmsg(db_));
}

void PlayerStore::Save() {
    if (db_ && !file_.empty()) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path PlayerStore::DefaultFile() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "fennel" / "player.sqlite3";
    }
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
    return base / ".local" / "share" / "fennel" / "player.sqlite3";
}

PlayerStore& PlayerStore::Active() {
    std::unique_ptr<PlayerStore>& s = ActiveSlot();
    if (!s) s = InMemory();
    return *s;
}

void PlayerStore::SetActive(std::unique_ptr<PlayerStore> store) { ActiveSlot() = std::move(store); }

}  // namespace Engine
