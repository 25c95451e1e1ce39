#pragma once
// Text that came from outside (a file name, the bytes a parser quotes from a
// broken file) made safe to print and to write into a JSON report.

#include <string>
#include <string_view>

namespace Engine {

bool IsValidUtf8(std::string_view text);
// The text with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace Engine
