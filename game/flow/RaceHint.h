#pragma once
// A reminder at the start of the first races that blocks can still be added
// while the car races: the rules allow it, and nothing else says so. Shown for
// a few seconds of game time from the race start, in the levels before
// `UntilWins` levels are won; a look of the game's own, beside the rules.

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>

namespace Fennel {

class RaceHint final : public Engine::Component {
public:
    RaceHint() { ReceiveFrameCallbacks(Engine::kUpdate); }

    Engine::Ref<Engine::SceneObject> Hint;
    float Seconds = 4.0f;   // of game time
    int32_t UntilWins = 3;  // levels won after which it is no longer shown

    template <class V>
    void Fields(V& v) {
        v("Hint", Hint);
        v("Seconds", Seconds, Engine::Within<float>{0.0f, 60.0f});
        v("UntilWins", UntilWins, Engine::Within<int32_t>{0, 1000});
    }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnRaceStart();
    void Hide();

    float left_ = 0.0f;  // seconds of game time it stays
};

}  // namespace Fennel
