/*
 * Sends each line to stderr, subject to a level and a switch, and to every open LogCapture. Open
 * captures form a list linked through `previous_`, innermost first, whose head sits in one static
 * LogState shared by all callers. Nothing here locks that state, so threads that log or capture at
 * once must be kept apart by the caller.
 */
#include "engine/log/Log.h"

#include "engine/util/Utf8.h"

#include <cstdio>

namespace Engine {
namespace {

struct LogState {
    LogCapture* capture = nullptr;
    LogLevel stderrLevel = LogLevel::Info;
    bool stderrEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view raw) {
    // Lines may quote names and bytes from outside; what is kept is always valid UTF-8.
    std::string repaired;
    // May come to point into `repaired`, which therefore has to live as long as this view.
    std::string_view text = raw;
    if (!IsValidUtf8(raw)) {
        repaired = ValidUtf8(raw);
        text = repaired;
    }
    LogState& st = State();
    if (st.stderrEnabled && level >= st.stderrLevel) {
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* c = st.capture; c != nullptr; c = c->previous_) {
        c->entries_.push_back({level, std::string(text)});
    }
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::SetStderrLevel(LogLevel level) {
    State().stderrLevel = level;
}
void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}

LogCapture::LogCapture() : previous_(State().capture) {
    State().capture = this;
}

// Captures must close in reverse order of opening. If the outer one closed first, the inner one
// would later put back a pointer to a destroyed capture.
LogCapture::~LogCapture() {
    // Captures are scoped, so the one closing is the innermost.
    State().capture = previous_;
}

size_t LogCapture::Count(LogLevel level, std::string_view fragment) const {
    size_t n = 0;
    for (const LogEntry& e : entries_) {
        // An empty fragment is found in any text, so the default counts every line of the level.
        if (e.level == level && e.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (const LogEntry& e : entries_) {
        if (e.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace Engine
