#pragma once
// What the win and lose screens say about the race, the game's own addition
// beside the rules: the race time, how far the other car had come when the
// first one crossed the line (its gap in seconds once it crosses too, since the
// cars race on behind the screen), and the player's best time on the level, kept in
// the player store under a key of its own per level ("Best.<level ID>", in
// milliseconds; never inside the save record). Times are game time from the
// race start, so the slow motion while dragging counts as the race saw it.
// A loss on a level that names the parts it needs (Level.Needs) says so.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class UiText;
}

namespace Fennel {

class Car;

class RaceResult final : public Engine::Component {
public:
    Engine::Ref<Engine::UiText> WinText;   // on the win screen
    Engine::Ref<Engine::UiText> LoseText;  // on the lose screen
    Engine::Ref<Engine::UiText> LoseHint;  // the lose screen's advice: what the level needs, when it says

    template <class V>
    void Fields(V& v) {
        v("WinText", WinText);
        v("LoseText", LoseText);
        v("LoseHint", LoseHint);
    }

    // The key of a level's best time.
    static std::string BestKey(int32_t levelId);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnRaceStart();
    void OnGoal(Car* car);

    void Show();

    double start_ = 0.0;    // game time of the race start
    bool decided_ = false;  // the first car is across
    bool playerFirst_ = false;
    double first_ = 0.0;            // seconds from the start to the first car's crossing
    std::optional<double> second_;  // the same for the other car, once it crosses
    std::string best_;              // the best-time line of a win
    std::string generalHint_;       // LoseHint's own text, for levels that name no parts
    std::string needs_;             // what the level needs, kept for its storage
};

}  // namespace Fennel
