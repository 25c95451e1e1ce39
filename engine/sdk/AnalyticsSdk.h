#pragma once
// The platform's analytics SDK. This local back end appends every progression
// event, with a timestamp, to the table "progression_events" of the player's
// store database, so a level funnel can be read later with any SQLite tool. The
// table holds at most the newest KeptProgressionEvents rows (two a race: 5,000
// races), and at least the newest KeptProgressionEvents - 64 once it is full.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus status);

class AnalyticsSdk {
public:
    // How the SDK names itself in messages, and the settings object it expects in the scene.
    static constexpr const char* Name = "LocalAnalytics";
    static constexpr const char* SettingsObjectName = "LocalAnalyticsSettings";
    static constexpr int64_t KeptProgressionEvents = 10000;

    static AnalyticsSdk& Get();

    void Initialize() { initialized_ = true; }
    bool IsInitialized() const { return initialized_; }
    // One to three phase strings; no score when `score` is empty.
    void AddProgressionEvent(ProgressionStatus status, const std::vector<std::string>& phases,
                             std::optional<int> score);
    // Impression data of an ad network: this back end keeps none.
    void ReportAdImpression(const std::string& data) { (void)data; }

    void Reset() { initialized_ = false; }

private:
    bool initialized_ = false;
};

// Rows of "progression_events", oldest first (for tests and tools).
struct ProgressionEventRow {
    std::string time;
    std::string status;
    std::vector<std::string> phases;
    std::optional<int> score;
};
std::vector<ProgressionEventRow> ReadProgressionEvents();

}  // namespace Engine
