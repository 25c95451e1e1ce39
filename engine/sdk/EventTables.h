#pragma once
// The local SDK back ends' tables in the player store's database (engine-internal).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Engine {

// UTC, ISO 8601 with milliseconds: 2026-12-23T04:06:34.123Z
std::string UtcTimestamp();
// Runs a statement with text parameters (null for an empty optional); logs failures.
bool ExecWithParams(sqlite3* db, const char* sql, const std::vector<std::optional<std::string>>& params);
// Runs an INSERT into `table` (whose key is `id INTEGER PRIMARY KEY`) and keeps the
// table at `keep` rows or fewer: every 64th row, the oldest rows down to the newest
// `keep` - 64 are deleted at once, a range at the start of the table. `keep` > 64.
bool AppendKeepingNewest(sqlite3* db, const char* insertSql,
                         const std::vector<std::optional<std::string>>& params, const std::string& table,
                         int64_t keep);

}  // namespace Engine
