/*
 * Records app activations in the active player's store database and lists their times.
 * LogAppActivation and ReadAppActivations each create the table if it is missing, so either can
 * run first, and neither needs Init to have been called.
 */
#include "engine/sdk/SocialSdk.h"

#include "engine/sdk/EventTables.h"
#include "engine/store/PlayerStore.h"

#include <sqlite3.h>

namespace Engine {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS app_activations (id INTEGER PRIMARY KEY, time TEXT NOT NULL)";

}  // namespace

SocialSdk& SocialSdk::Get() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(const std::function<void()>& onInitComplete) {
    // Set before the callback runs, so code in it already sees IsInitialized() return true.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void SocialSdk::LogAppActivation() {
    sqlite3* db = PlayerStore::Active().Database();
    // Without the table the activation is dropped, and the caller is not told.
    if (ExecWithParams(db, kCreate, {})) {
        const Timestamp time = UtcTimestamp();
        const TextParam params[] = {time.View()};
        AppendKeepingNewest(db, "INSERT INTO app_activations (time) VALUES (?1)", params, "app_activations",
                            KeptAppActivations);
    }
}

std::vector<std::string> ReadAppActivations() {
    std::vector<std::string> rows;
    sqlite3* db = PlayerStore::Active().Database();
    if (!ExecWithParams(db, kCreate, {})) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT time FROM app_activations ORDER BY id", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace Engine
