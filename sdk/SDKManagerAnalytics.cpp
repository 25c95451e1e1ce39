/*
 * Turns stage results into progression events, each logged and then handed to the analytics SDK.
 * The three stage methods differ only in status and meet in SendStage, which builds the single
 * phase string and picks the variant with or without a score. Both variants pass CheckPhases
 * first, so a refused event is neither logged nor sent. The member strings are reused from one
 * event to the next, so an event's text lasts only until the following one.
 */
#include "sdk/SDKManagerAnalytics.h"

#include "engine/log/Log.h"

#include <cstdio>

namespace CommonSDK {
namespace {

constexpr const char* kEventTag = "ProgressionEvent";

// Into `line`'s own storage: events come in goal frames, which allocate nothing.
void LogLine(Engine::ProgressionStatus status, const std::vector<std::string>& phases, const int* score,
             std::string& line) {
    // Empties the text but keeps the capacity, so later lines of similar length fit without
    // allocating.
    line.clear();
    line += "+++ ";
    line += kEventTag;
    line += " status:";
    line += Engine::ProgressionStatusName(status);
    line += " phase:";
    for (size_t i = 0; i < phases.size(); ++i) {
        if (i) line += ' ';
        line += phases[i];
    }
    // A null score leaves this part out; a score of 0 is still printed.
    if (score) {
        // The longest 32-bit value, -2147483648, takes 11 characters and a terminator, so 16 is
        // enough.
        char number[16];
        std::snprintf(number, sizeof number, "%d", *score);
        line += " score:";
        line += number;
    }
}

}  // namespace

std::string FormatWith(const std::string& format, int value) {
    std::string out;
    FormatWith(format, value, out);
    return out;
}

void FormatWith(const std::string& format, int value, std::string& out) {
    // `out` must not be the same string as `format`, which would be emptied before it is read.
    out.clear();
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    for (size_t i = 0; i < format.size(); ++i) {
        // Near the end compare sees only the characters left, so a cut-off "{0" is copied as it
        // stands.
        if (format.compare(i, 3, "{0}") == 0) {
            out += number;
            // With the loop's own step this passes all three characters: "Stage{0}" with 7 gives
            // "Stage7".
            i += 2;
        } else {
            out += format[i];
        }
    }
}

void SDKManagerAnalytics::Init() {
    Engine::SceneObject* settings = GetScene().FindObject(Engine::AnalyticsSdk::SettingsObjectName);
    // An inactive settings object, or one under an inactive parent, counts as missing.
    if (settings && settings->IsActiveInHierarchy()) {
        Engine::AnalyticsSdk::Get().Initialize();
    } else {
        Engine::Log::Error(std::string(Engine::AnalyticsSdk::SettingsObjectName) +
                           " ゲームオブジェクトが未作成");
    }
}

void SDKManagerAnalytics::SendStage(Engine::ProgressionStatus status, int stageNum, int score,
                                    const std::string& format) {
    // Keeps exactly one phase, whose string FormatWith refills in place.
    stagePhases_.resize(1);
    FormatWith(format, stageNum, stagePhases_[0]);
    if (score < 0) {
        SendProgressionEventWithoutScore(status, stagePhases_);
    } else {
        SendProgressionEventWithScore(status, score, stagePhases_);
    }
}

void SDKManagerAnalytics::SendProgressionEventStageStart(int stageNum, int score, const std::string& format) {
    SendStage(Engine::ProgressionStatus::Start, stageNum, score, format);
}

void SDKManagerAnalytics::SendProgressionEventStageClear(int stageNum, int score, const std::string& format) {
    SendStage(Engine::ProgressionStatus::Complete, stageNum, score, format);
}

void SDKManagerAnalytics::SendProgressionEventStageFail(int stageNum, int score, const std::string& format) {
    SendStage(Engine::ProgressionStatus::Fail, stageNum, score, format);
}

bool SDKManagerAnalytics::CheckPhases(const std::vector<std::string>& phaseArgs) const {
    // Four phases log an error and none is refused silently; both return false, and the callers
    // then stop.
    if (phaseArgs.size() > 3) {
        Engine::Log::Error(std::string(Engine::AnalyticsSdk::Name) + "のProgressionEventの送信数値は3つまで");
        return false;
    }
    return !phaseArgs.empty();
}

void SDKManagerAnalytics::SendProgressionEventWithoutScore(Engine::ProgressionStatus status,
                                                           const std::vector<std::string>& phaseArgs) {
    if (!CheckPhases(phaseArgs)) return;
    LogLine(status, phaseArgs, nullptr, logLine_);
    Engine::Log::Info(logLine_);
    Engine::AnalyticsSdk::Get().AddProgressionEvent(status, phaseArgs, std::nullopt);
}

void SDKManagerAnalytics::SendProgressionEventWithScore(Engine::ProgressionStatus status, int score,
                                                        const std::vector<std::string>& phaseArgs) {
    if (!CheckPhases(phaseArgs)) return;
    LogLine(status, phaseArgs, &score, logLine_);
    Engine::Log::Info(logLine_);
    Engine::AnalyticsSdk::Get().AddProgressionEvent(status, phaseArgs, score);
}

}  // namespace CommonSDK
