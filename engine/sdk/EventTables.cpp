#include "engine/sdk/EventTables.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Engine {
namespace {

constexpr int64_t kTrimBatch = 64;

}  // namespace

Timestamp UtcTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    Timestamp stamp{};
    std::snprintf(stamp.text, sizeof stamp.text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return stamp;
}

bool ExecWithParams(sqlite3* db, const char* sql, std::span<const TextParam> params) {
    if (!db) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        Log::Error(std::string("event table: ") + sqlite3_errmsg(db));
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        if (params[i]) {
            sqlite3_bind_text(stmt, index, params[i]->data(), static_cast<int>(params[i]->size()),
                              SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        Log::Error(std::string("event table: ") + sqlite3_errmsg(db));
        return false;
    }
    return true;
}

bool AppendKeepingNewest(sqlite3* db, const char* insertSql, std::span<const TextParam> params,
                         const char* table, int64_t keep) {
    if (!ExecWithParams(db, insertSql, params)) return false;
    // Ids only grow, as rows leave from the old end only. Rows leave in batches,
    // every kTrimBatch-th id: a delete costs about as much as an insert, however
    // few rows it takes. Each trim leaves the newest keep - kTrimBatch rows, so the
    // table never holds more than `keep`.
    int64_t last = sqlite3_last_insert_rowid(db);
    int64_t oldestKept = last - (keep - kTrimBatch) + 1;
    if (last % kTrimBatch != 0 || oldestKept <= 1) return true;
    char trim[128];
    std::snprintf(trim, sizeof trim, "DELETE FROM %s WHERE id < CAST(?1 AS INTEGER)", table);
    char oldest[24];
    std::snprintf(oldest, sizeof oldest, "%lld", static_cast<long long>(oldestKept));
    const TextParam param[] = {std::string_view(oldest)};
    return ExecWithParams(db, trim, param);
}

}  // namespace Engine
