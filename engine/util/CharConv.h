#pragma once
// Numbers to and from text without locale, as std::from_chars and
// std::to_chars do. The browser build's standard library (libc++ 13) has them
// for integers only; there, floating-point values take the C library's way
// with the same rules (no leading space or '+', no hexadecimal, shortest text
// that reads back the same value).

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Engine {

// True when all of text is one number of type T.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
#if defined(_LIBCPP_VERSION)
    if constexpr (std::is_floating_point_v<T>) {
        if (text.empty() || text[0] == '+' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' ||
            text[0] == '\r' || text[0] == '\f' || text[0] == '\v')
            return false;
        const size_t digits = text[0] == '-' ? 1 : 0;
        if (text.size() > digits + 1 && text[digits] == '0' &&
            (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
            return false;
        const std::string copy(text);
        char* stop = nullptr;
        const double value = std::strtod(copy.c_str(), &stop);
        if (stop != copy.c_str() + copy.size()) return false;
        out = static_cast<T>(value);
        return true;
    } else
#endif
    {
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        return ec == std::errc() && ptr == end;
    }
}

// The shortest decimal text that reads back as exactly `value`, into buf
// (at least 32 bytes); returns its end.
inline char* ShortestText(char* buf, size_t size, float value) {
#if defined(_LIBCPP_VERSION)
    for (int digits = 1; digits <= 9; ++digits) {
        const int n = std::snprintf(buf, size, "%.*g", digits, static_cast<double>(value));
        if (n > 0 && std::strtof(buf, nullptr) == value) return buf + n;
    }
    return buf + std::snprintf(buf, size, "%.9g", static_cast<double>(value));
#else
    auto [end, ec] = std::to_chars(buf, buf + size, value);
    return ec == std::errc() ? end : buf;
#endif
}

}  // namespace Engine
