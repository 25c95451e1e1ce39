/*
 * Each late update projects the rival's car to the screen and, if it is out of view during the
 * race, pins the tag to the left or right margin at the car's height. Otherwise the tag is hidden.
 */
#include "game/flow/RivalPointer.h"

#include "core/Singleton.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiText.h"
#include "game/data/Car.h"
#include "game/data/GameScreens.h"
#include "game/data/NPC.h"

#include <algorithm>

namespace Fennel {

void RivalPointer::LateUpdate() {
    if (!Tag) return;
    NPC* npc = Singleton::Entities().GetSingleton<NPC>();
    Car* car = npc ? npc->Car.Get() : nullptr;
    Engine::Camera* camera = GameScreens::PlayerView();
    const bool racing = car && camera && GameScreens::RaceShown();
    const Engine::Vec3 s =
        racing ? camera->ProjectToScreen(car->GetTransform().Position()) : Engine::Vec3(0.0f);
    // The camera may be null here; testing racing first keeps it from being dereferenced.
    const bool show = racing && !GameScreens::InView(*camera, Object(), s);
    if (Tag->ActiveSelf() != show) Tag->SetActive(show);
    if (!show) return;
    // Behind the camera the projection mirrors: the rival is then on the other side.
    const Engine::UiBox view = GameScreens::OpenView(*camera, Object());
    const float centre = view.Centre().x;
    const bool right = s.z > 0.0f ? s.x > centre : s.x < centre;
    const float x = right ? view.max.x - Margin : view.min.x + Margin;
    // Keeps low <= high, which std::clamp requires, even in a view shorter than two margins: for 0
    // to 100 with a Margin of 90, both become 50.
    const float low = std::min(view.min.y + Margin, view.Centre().y);
    const float high = std::max(view.max.y - Margin, low);
    const float y = std::clamp(s.z > 0.0f ? s.y : view.Centre().y, low, high);
    if (Label) {
        const char* text = right ? "RIVAL >" : "< RIVAL";
        if (Label->text != text) Label->SetText(text);
    }
    GameScreens::PinAt(*Tag, {x, y});
}

}  // namespace Fennel
