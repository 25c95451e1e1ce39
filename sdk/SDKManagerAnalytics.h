#pragma once
// Level progression events through the analytics SDK.

#include "engine/sdk/AnalyticsSdk.h"
#include "sdk/SDKManagerBase.h"

#include <string>
#include <vector>

namespace CommonSDK {

class SDKManagerAnalytics : public SDKManagerBase<SDKManagerAnalytics> {
public:
    static constexpr const char* ClassName = "SDKManagerAnalytics";

    // Initialises the SDK when its settings object is in the scene; otherwise reports it missing.
    void Init() override;

    // One phase string, `format` with `stageNum` in place of {0}; a negative
    // score sends the event without a score.
    virtual void SendProgressionEventStageStart(int stageNum, int score, const std::string& format);
    virtual void SendProgressionEventStageClear(int stageNum, int score, const std::string& format);
    virtual void SendProgressionEventStageFail(int stageNum, int score, const std::string& format);
    // One to three phase strings; more is an error, none sends nothing.
    virtual void SendProgressionEventWithoutScore(Engine::ProgressionStatus status,
                                                  const std::vector<std::string>& phaseArgs);
    virtual void SendProgressionEventWithScore(Engine::ProgressionStatus status, int score,
                                               const std::vector<std::string>& phaseArgs);

private:
    void SendStage(Engine::ProgressionStatus status, int stageNum, int score, const std::string& format);
    bool CheckPhases(const std::vector<std::string>& phaseArgs) const;

    // Kept for their storage: a stage's event is sent without allocating once these have grown.
    std::vector<std::string> stagePhases_ = std::vector<std::string>(1);
    std::string logLine_;
};

// C#-style "{0}" replaced by `value`.
std::string FormatWith(const std::string& format, int value);
// The same into `out`, in its own storage.
void FormatWith(const std::string& format, int value, std::string& out);

}  // namespace CommonSDK
