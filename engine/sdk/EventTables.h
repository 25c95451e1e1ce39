#pragma once
// The local SDK back ends' tables in the player store's database (engine-internal).

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Engine {

// UTC, ISO 8601 with milliseconds: 2026-12-23T04:06:34.123Z
std::string UtcTimestamp();
// Runs a statement with text parameters (null for an empty optional); logs failures.
bool ExecWithParams(sqlite3* db, const char* sql, const std::vector<std::optional<std::string>>& params);

}  // namespace Engine
