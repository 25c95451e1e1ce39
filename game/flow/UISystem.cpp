/*
 * Turns game events into changes on the MainUI singleton. The constructor subscribes three
 * handlers and OnDestroy removes the same three. Each handler looks MainUI up afresh and does
 * nothing without it, so no pointer to the UI is kept between events.
 */
#include "game/flow/UISystem.h"

#include "core/MainUI.h"
#include "core/Singleton.h"
#include "engine/ui/UiText.h"
#include "game/flow/ProgressBar.h"
#include "game/flow/SaveData.h"

#include <cstdint>
#include <string>

namespace Fennel {
namespace {

void Show(const Engine::Ref<Engine::SceneObject>& screen, bool shown) {
    if (screen) screen->SetActive(shown);
}

}  // namespace

UISystem::UISystem() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.AddListener<&UISystem::OnLevelLoaded>(this);
    e.SetUI.AddListener<&UISystem::OnSetUI>(this);
    e.SetTutorialUIActive.AddListener<&UISystem::SetTutorialUIActive>(this);
}

void UISystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.RemoveListener<&UISystem::OnLevelLoaded>(this);
    e.SetUI.RemoveListener<&UISystem::OnSetUI>(this);
    e.SetTutorialUIActive.RemoveListener<&UISystem::SetTutorialUIActive>(this);
}

void UISystem::OnLevelLoaded() {
    MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    SaveData* save = Singleton::Entities().GetSingleton<SaveData>();
    if (!ui || !ui->StageNumText) return;
    // Wide enough for the stage after the last count a stored record can hold.
    int64_t stage = int64_t{save ? save->LevelNum : 0} + 1;
    // A LevelNum of 4 shows "Stage 5"; with no SaveData the text is "Stage 1".
    ui->StageNumText->SetText("Stage " + std::to_string(stage));
}

void UISystem::OnSetUI(UIState state) {
    MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    if (!ui) return;
    // Each screen is set on every call, so the previous one needs no tracking. None matches no
    // line here and hides all four; the tutorial hint is left as it was.
    Show(ui->StartUI, state == UIState::Start);
    Show(ui->WinUI, state == UIState::Win);
    Show(ui->LoseUI, state == UIState::Lose);
    Show(ui->RaceUI, state == UIState::Race);
    if (state == UIState::Race) {
        // Both bars go back to zero on entering the race, clearing any earlier progress.
        if (ui->ProgressBar) ui->ProgressBar->Set(0.0f);
        if (ui->ProgressBarNpc) ui->ProgressBarNpc->Set(0.0f);
    }
}

void UISystem::SetTutorialUIActive(bool active) {
    MainUI* ui = Singleton::Entities().GetSingleton<MainUI>();
    if (ui) Show(ui->TutorialUI, active);
}

}  // namespace Fennel
