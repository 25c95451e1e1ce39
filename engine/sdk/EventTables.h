#pragma once
// The local SDK back ends' tables in the player store's database (engine-internal).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;

namespace Engine {

// UTC, ISO 8601 with milliseconds: 2026-12-23T04:06:34.123Z. In a buffer of
// its own, so that an event is written without allocating.
struct Timestamp {
    char text[80];  // room for any int the formats could be given
    std::string_view View() const { return text; }
};
Timestamp UtcTimestamp();
// A statement's text parameter; empty for null.
using TextParam = std::optional<std::string_view>;
// Runs a statement with text parameters; logs failures.
bool ExecWithParams(sqlite3* db, const char* sql, std::span<const TextParam> params);
// Runs an INSERT into `table` (whose key is `id INTEGER PRIMARY KEY`) and keeps the
// table at `keep` rows or fewer: every 64th row, the oldest rows down to the newest
// `keep` - 64 are deleted at once, a range at the start of the table. `keep` > 64.
bool AppendKeepingNewest(sqlite3* db, const char* insertSql, std::span<const TextParam> params,
                         const char* table, int64_t keep);

}  // namespace Engine
