/*
 * The race start event arms a countdown that Update runs down in game time, hiding the hint at
 * zero or as soon as the race is no longer shown. A left_ of zero means idle, so Update then
 * returns at once.
 */
#include "game/flow/RaceHint.h"

#include "core/Singleton.h"
#include "engine/time/Time.h"
#include "game/data/GameScreens.h"
#include "game/flow/SaveData.h"

namespace Fennel {

void RaceHint::OnCreate() {
    Singleton::Events().RaceStart.AddListener<&RaceHint::OnRaceStart>(this);
    Hide();
}

void RaceHint::OnDestroy() {
    Singleton::Events().RaceStart.RemoveListener<&RaceHint::OnRaceStart>(this);
}

void RaceHint::OnRaceStart() {
    const SaveData* data = Singleton::Entities().GetSingleton<SaveData>();
    if (!Hint || (data && data->LevelNum >= UntilWins)) return;
    left_ = Seconds;
    Hint->SetActive(true);
}

void RaceHint::Hide() {
    left_ = 0.0f;
    if (Hint && Hint->ActiveSelf()) Hint->SetActive(false);
}

void RaceHint::Update() {
    if (left_ <= 0.0f) return;
    left_ -= Engine::Time::Delta();
    if (left_ <= 0.0f || !GameScreens::RaceShown()) Hide();
}

}  // namespace Fennel
