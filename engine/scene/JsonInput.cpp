/*
 * Parses JSON text under a nesting limit and turns parser exceptions into an error string.
 * ReadJsonFile loads a bounded file and hands its text to ParseJsonText, which scans the bracket
 * depth before the parser runs. DumpJson goes the other way.
 */
#include "engine/scene/JsonInput.h"

#include "engine/util/InputFile.h"
#include "engine/util/Utf8.h"

namespace Engine {
namespace {

struct TooDeep {
    bool found = false;
    size_t line = 1, column = 1;
};

// Nesting is measured on the text before parsing, so nothing deep is ever built.
TooDeep FindTooDeep(std::string_view text) {
    TooDeep at;
    int depth = 0;
    bool inString = false, escaped = false;
    size_t line = 1, column = 0;
    for (char c : text) {
        // Counted before use, so the first byte of a line is column 1. Columns count bytes, not
        // characters.
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        // Brackets inside strings do not nest, and an escaped quote does not end the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open bracket passes and the 65th is reported.
            if (++depth > kMaxJsonDepth) return {true, line, column};
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return at;
}

}  // namespace

bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
    TooDeep deep = FindTooDeep(text);
    if (deep.found) {
        error = "nested more than " + std::to_string(kMaxJsonDepth) + " deep (at line " +
                std::to_string(deep.line) + ", column " + std::to_string(deep.column) + ")";
        return false;
    }
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Syntax errors, and numbers too large to hold; the message names the
        // line and column and may quote the bytes at fault.
        std::string what = e.what();
        // Drops the library's bracketed prefix. Messages without "parse error" are kept whole.
        size_t at = what.find("parse error");
        error = "malformed JSON: " + ValidUtf8(at == std::string::npos ? what : what.substr(at));
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string text;
    if (!ReadInputFile(file, kMaxTextFileBytes, text, error)) return false;
    return ParseJsonText(text, out, error);
}

std::string DumpJson(const Json& value, int indent) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace Engine
