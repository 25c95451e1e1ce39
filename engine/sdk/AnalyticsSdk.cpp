/*
 * Writes progression events as rows of the active player's store database and reads them back in
 * order. AddProgressionEvent turns its arguments into text parameters and hands them to
 * AppendKeepingNewest, which inserts the row and trims old ones; ReadProgressionEvents rebuilds
 * one ProgressionEventRow from each row. Both fetch the database anew on each call and create the
 * table if it is missing, so either can run first and neither looks at initialized_.
 */
#include "engine/sdk/AnalyticsSdk.h"

#include "engine/sdk/EventTables.h"
#include "engine/store/PlayerStore.h"

#include <sqlite3.h>

#include <cstdio>

namespace Engine {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS progression_events (id INTEGER PRIMARY KEY, time TEXT NOT NULL, status TEXT "
    "NOT "
    "NULL, phase1 TEXT, phase2 TEXT, phase3 TEXT, score INTEGER)";

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

AnalyticsSdk& AnalyticsSdk::Get() {
    static AnalyticsSdk sdk;
    return sdk;
}

void AnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& phases,
                                       std::optional<int> score) {
    sqlite3* db = PlayerStore::Active().Database();
    if (!ExecWithParams(db, kCreate, {})) return;
    // Fixed buffers and views: an event is written without allocating (it comes in a goal frame).
    const Timestamp time = UtcTimestamp();
    // The longest int, -2147483648, needs 11 characters and a terminating zero, so it fits.
    char scoreText[16];
    if (score) std::snprintf(scoreText, sizeof scoreText, "%d", *score);
    // The four parameters not named here start empty and are bound as null. The views point into
    // time, scoreText and phases, which must stay alive until the append returns.
    TextParam params[6] = {time.View(), ProgressionStatusName(status)};
    // Phases after the third are dropped; with one phase, phase2 and phase3 stay null.
    for (size_t i = 0; i < 3 && i < phases.size(); ++i)
        params[2 + i] = phases[i];
    if (score) params[5] = std::string_view(scoreText);
    AppendKeepingNewest(db,
                        "INSERT INTO progression_events (time, status, phase1, phase2, phase3, score) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, CAST(?6 AS INTEGER))",
                        params, "progression_events", KeptProgressionEvents);
}

std::vector<ProgressionEventRow> ReadProgressionEvents() {
    std::vector<ProgressionEventRow> rows;
    sqlite3* db = PlayerStore::Active().Database();
    if (!ExecWithParams(db, kCreate, {})) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(
            db, "SELECT time, status, phase1, phase2, phase3, score FROM progression_events ORDER BY id", -1,
            &stmt, nullptr) != SQLITE_OK) {
        return rows;
    }
    auto text = [&](int col) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ProgressionEventRow r{text(0), text(1), {}, std::nullopt};
        // Null phases are skipped, so an event written with one phase comes back with one, not
        // three.
        for (int c = 2; c <= 4; ++c) {
            if (sqlite3_column_type(stmt, c) != SQLITE_NULL) r.phases.push_back(text(c));
        }
        if (sqlite3_column_type(stmt, 5) != SQLITE_NULL) r.score = sqlite3_column_int(stmt, 5);
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace Engine
