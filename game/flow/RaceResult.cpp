/*
 * Two goal crossings drive the result texts. The first fixes the winner and, if that is the
 * player, compares the time with the stored best; the second only adds the gap. Both end in Show,
 * which rebuilds the texts from the fields, so those must be set before it is called. The race
 * start event clears the state for the next pair.
 */
#include "game/flow/RaceResult.h"

#include "core/Level.h"
#include "core/MainUI.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/store/PlayerStore.h"
#include "engine/time/Time.h"
#include "engine/ui/UiText.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/data/PartInfo.h"
#include "game/flow/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Fennel {
namespace {

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// The result lines are written into a fixed buffer and the texts have room
// for them: the goal frame allocates nothing for its screen.
constexpr size_t kResultChars = 128;

int PercentOf(const Engine::Ref<ProgressBar>& bar) {
    const float rate = bar ? bar->rate : 0.0f;
    // The bar's rate is not clamped, so it is limited here: 0.456 gives 46, 1.2 gives 100. The
    // fmax also turns a NaN into 0.
    return static_cast<int>(std::lround(std::fmin(std::fmax(rate, 0.0f), 1.0f) * 100.0f));
}

// The stored best in milliseconds, if any readable one.
std::optional<int64_t> StoredBest(const std::string& key) {
    const std::string text = Engine::PlayerStore::Active().GetString(key);
    char* end = nullptr;
    const long long ms = std::strtoll(text.c_str(), &end, 10);
    // Only a whole positive number counts. Text such as "12.3" stops the parse at the point and is
    // treated as no best, so the next win replaces it.
    if (text.empty() || *end != '\0' || ms <= 0) return std::nullopt;
    return ms;
}

}  // namespace

std::string RaceResult::BestKey(int32_t levelId) {
    return "Best." + std::to_string(levelId);
}

void RaceResult::OnCreate() {
    // Taken before Show can overwrite the text, as this is the only copy of the general advice.
    if (LoseHint) generalHint_ = LoseHint->text;
    for (const Engine::Ref<Engine::UiText>& text : {WinText, LoseText, LoseHint}) {
        if (text) text->Reserve(kResultChars);
    }
    needs_.reserve(kResultChars);
    GameEvent& e = Singleton::Events();
    e.RaceStart.AddListener<&RaceResult::OnRaceStart>(this);
    e.OnHitGoalLine.AddListener<&RaceResult::OnGoal>(this);
}

void RaceResult::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.RaceStart.RemoveListener<&RaceResult::OnRaceStart>(this);
    e.OnHitGoalLine.RemoveListener<&RaceResult::OnGoal>(this);
}

void RaceResult::OnRaceStart() {
    start_ = Engine::Time::ScaledTime();
    decided_ = false;
    second_.reset();
    // first_ and playerFirst_ need no reset: the first crossing sets both before Show reads them.
    best_.clear();
}

void RaceResult::OnGoal(Car* car) {
    EntityManager& entities = Singleton::Entities();
    Player* player = entities.GetSingleton<Player>();
    // Once both crossings are recorded, further ones are ignored until the next race start.
    if (!car || !player || (decided_ && second_)) return;
    const double time = Engine::Time::ScaledTime() - start_;
    if (decided_) {
        second_ = time;
        Show();
        return;
    }
    decided_ = true;
    first_ = time;
    playerFirst_ = car == player->car.Get();
    if (const Level* level = entities.GetSingleton<Level>(); level && playerFirst_) {
        const std::string key = BestKey(level->ID);
        const int64_t ms = std::llround(time * 1000.0);
        const std::optional<int64_t> best = StoredBest(key);
        // Times are compared in whole milliseconds, and an equal time is not a new best: 12.3456 s
        // becomes 12346 and must beat the stored number.
        if (!best || ms < *best) {
            Engine::PlayerStore::Active().SetString(key, std::to_string(ms));
            best_ = "New best time!";
        } else {
            best_ = "Best " + Seconds(double(*best) / 1000.0);
        }
    }
    Show();
}

void RaceResult::Show() {
    MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    if (!ui) return;
    char line[kResultChars];
    if (playerFirst_ && WinText) {
        int n = second_ ? std::snprintf(line, sizeof line, "Time %.2f s - rival %.2f s behind", first_,
                                        *second_ - first_)
                        : std::snprintf(line, sizeof line, "Time %.2f s - rival at %d%%", first_,
                                        PercentOf(ui->ProgressBarNpc));
        // snprintf returns the length the full text would have had, or a negative number on error.
        // Limiting it to 0..127 keeps line + n inside the buffer, with at least one byte left for
        // the terminator.
        n = std::clamp(n, 0, static_cast<int>(sizeof line) - 1);
        if (!best_.empty()) std::snprintf(line + n, sizeof line - size_t(n), "\n%s", best_.c_str());
        WinText->SetText(line);
    } else if (!playerFirst_ && LoseText) {
        if (second_) {
            std::snprintf(line, sizeof line, "Rival %.2f s - you %.2f s behind", first_, *second_ - first_);
        } else {
            std::snprintf(line, sizeof line, "Rival %.2f s - you at %d%%", first_,
                          PercentOf(ui->ProgressBar));
        }
        LoseText->SetText(line);
    }
    if (!playerFirst_ && LoseHint) {
        const Level* level = Singleton::Entities().GetSingleton<Level>();
        if (level) {
            PartInfo::NeedsText(level->Needs, needs_);
        } else {
            needs_.clear();
        }
        LoseHint->SetText(needs_.empty() ? generalHint_ : needs_);
    }
}

}  // namespace Fennel
