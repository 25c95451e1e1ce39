#pragma once
// The player's persistent key-value store of text values, one SQLite database.
// A value is durable once SetString returns: killing the process at any moment
// afterwards never loses it, and a kill during a write leaves the previous
// value intact (each write is one transaction in a write-ahead journal).
//
// A file that cannot be opened or is not a database is moved aside, never
// deleted, with an error line, and a fresh store takes its place; if even that
// fails the store lives in memory for this run and says so.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PlayerStore {
public:
    explicit PlayerStore(std::filesystem::path file);
    // A store that keeps nothing after the run (tests, and the fallback above).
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

    // $XDG_DATA_HOME/fennel/player.sqlite3, else ~/.local/share/fennel/player.sqlite3.
    static std::filesystem::path DefaultFile();

    // The store of the running game. Until one is set, an in-memory store.
    static PlayerStore& Active();
    static void SetActive(std::unique_ptr<PlayerStore> store);

private:
    PlayerStore();
    bool Open(const std::filesystem::path& file);
    void Close();
    void MoveAside(const std::filesystem::path& file);
    bool Prepare();
    bool Exec(const char* sql);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string openError_;  // why the last open failed
};

}  // namespace Engine
