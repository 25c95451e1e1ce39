#include "sdk/SDKManagerAnalytics.h"

#include "engine/log/Log.h"

namespace CommonSDK {
namespace {

constexpr const char* kEventTag = "ProgressionEvent";

std::string LogLine(Engine::ProgressionStatus status, const std::vector<std::string>& phases,
                    const int* score) {
    std::string line =
        std::string("+++ ") + kEventTag + " status:" + Engine::ProgressionStatusName(status) + " phase:";
    for (size_t i = 0; i < phases.size(); ++i)
        line += (i ? " " : "") + phases[i];
    if (score) line += " score:" + std::to_string(*score);
    return line;
}

}  // namespace

std::string FormatWith(const std::string& format, int value) {
    std::string out;
    const std::string number = std::to_string(value);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "{0}") == 0) {
            out += number;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

void SDKManagerAnalytics::Init() {
    Engine::SceneObject* settings = GetScene().FindObject(Engine::AnalyticsSdk::SettingsObjectName);
    if (settings && settings->IsActiveInHierarchy()) {
        Engine::AnalyticsSdk::Get().Initialize();
    } else {
        Engine::Log::Error(std::string(Engine::AnalyticsSdk::SettingsObjectName) +
                           " ゲームオブジェクトが未作成");
    }
}

void SDKManagerAnalytics::SendStage(Engine::ProgressionStatus status, int stageNum, int score,
                                    const std::string& format) {
    std::vector<std::string> phases{FormatWith(format, stageNum)};
    if (score < 0) {
        SendProgressionEventWithoutScore(status, phases);
    } else {
        SendProgressionEventWithScore(status, score, phases);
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
    if (phaseArgs.size() > 3) {
        Engine::Log::Error(std::string(Engine::AnalyticsSdk::Name) + "のProgressionEventの送信数値は3つまで");
        return false;
    }
    return !phaseArgs.empty();
}

void SDKManagerAnalytics::SendProgressionEventWithoutScore(Engine::ProgressionStatus status,
                                                           const std::vector<std::string>& phaseArgs) {
    if (!CheckPhases(phaseArgs)) return;
    Engine::Log::Info(LogLine(status, phaseArgs, nullptr));
    Engine::AnalyticsSdk::Get().AddProgressionEvent(status, phaseArgs, std::nullopt);
}

void SDKManagerAnalytics::SendProgressionEventWithScore(Engine::ProgressionStatus status, int score,
                                                        const std::vector<std::string>& phaseArgs) {
    if (!CheckPhases(phaseArgs)) return;
    Engine::Log::Info(LogLine(status, phaseArgs, &score));
    Engine::AnalyticsSdk::Get().AddProgressionEvent(status, phaseArgs, score);
}

}  // namespace CommonSDK
