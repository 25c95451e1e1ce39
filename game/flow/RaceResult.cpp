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

std::string Percent(const Engine::Ref<ProgressBar>& bar) {
    const float rate = bar ? bar->rate : 0.0f;
    return std::to_string(static_cast<int>(std::lround(std::fmin(std::fmax(rate, 0.0f), 1.0f) * 100.0f))) +
           "%";
}

// The stored best in milliseconds, if any readable one.
std::optional<int64_t> StoredBest(const std::string& key) {
    const std::string text = Engine::PlayerStore::Active().GetString(key);
    char* end = nullptr;
    const long long ms = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || ms <= 0) return std::nullopt;
    return ms;
}

}  // namespace

std::string RaceResult::BestKey(int32_t levelId) {
    return "Best." + std::to_string(levelId);
}

void RaceResult::OnCreate() {
    if (LoseHint) generalHint_ = LoseHint->text;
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
    best_.clear();
}

void RaceResult::OnGoal(Car* car) {
    EntityManager& entities = Singleton::Entities();
    Player* player = entities.GetSingleton<Player>();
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
    if (playerFirst_) {
        const std::string rival = second_ ? "rival " + Seconds(*second_ - first_) + " behind"
                                          : "rival at " + Percent(ui->ProgressBarNpc);
        if (WinText)
            WinText->SetText("Time " + Seconds(first_) + " - " + rival + (best_.empty() ? "" : "\n" + best_));
    } else if (LoseText) {
        const std::string you =
            second_ ? "you " + Seconds(*second_ - first_) + " behind" : "you at " + Percent(ui->ProgressBar);
        LoseText->SetText("Rival " + Seconds(first_) + " - " + you);
    }
    if (!playerFirst_ && LoseHint) {
        const Level* level = Singleton::Entities().GetSingleton<Level>();
        const std::string needs = level ? PartInfo::NeedsText(level->Needs) : "";
        LoseHint->SetText(needs.empty() ? generalHint_ : needs);
    }
}

}  // namespace Fennel
