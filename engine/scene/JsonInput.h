#pragma once
// JSON from outside the program (scene data, scripts, stored records, sprite
// descriptions), read with stated limits: a bounded file size, a bounded nesting
// depth (so no walk over the data can run out of stack), and messages that are
// valid UTF-8 even when they quote the broken bytes. Reports are written the
// same way: a byte that is not UTF-8 never stops a dump.

#include "engine/scene/JsonFields.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

// Arrays and objects nested deeper than this are refused; shipped data needs 17.
inline constexpr int kMaxJsonDepth = 64;

// False, with `error` ("malformed JSON: ... at line 3, column 7", "nested more
// than 64 deep at line 1, column 65"), when the text is not JSON within the limits.
[[nodiscard]] bool ParseJsonText(std::string_view text, Json& out, std::string& error);
// The file read within kMaxTextFileBytes, then parsed as above. The error does
// not name the file.
[[nodiscard]] bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

// `value` as text; -1 writes it compact. Ill-formed UTF-8 in strings is replaced.
std::string DumpJson(const Json& value, int indent = -1);

}  // namespace Engine
