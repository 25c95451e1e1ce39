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
    return std::to_string(static_cast<int>(std::lround(std::fmin(std::fmax(rate, 0.0f), 1.0f) * 100.0f))) + "%";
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
}

void RaceResult::OnGoal(Car* car) {
    EntityManager& entities = Singleton::Entities();
    Player* player = entities.GetSingleton<Player>();
    MainUI* ui = entities.GetSingleton<MainUI>();
    if (decided_ || !car || !player || !ui) return;
    decided_ = true;
    const double time = Engine::Time::ScaledTime() - start_;
    if (car == player->car.Get()) {
        std::string text = "Time " + Seconds(time) + " - rival at " + Percent(ui->ProgressBarNpc);
        if (const Level* level = entities.GetSingleton<Level>()) {
            const std::string key = BestKey(level->ID);
            const int64_t ms = std::llround(time * 1000.0);
            const std::optional<int64_t> best = StoredBest(key);
            if (!best || ms < *best) {
                Engine::PlayerStore::Active().SetString(key, std::to_string(ms));
                text += "\nNew best time!";
            } else {
                text += "\nBest " + Seconds(double(*best) / 1000.0);
            }
        }
        if (WinText) WinText->SetText(text);
    } else if (LoseText) {
        LoseText->SetText("Rival " + Seconds(time) + " - you at " + Percent(ui->ProgressBar));
    }
}

}  // namespace Fennel
