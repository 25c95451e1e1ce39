#pragma once
// The game's sound, its own addition beside the rules: effects on the rules'
// channels (a block taken, snapped on, refused, sent back, falling off or burnt
// out; the start, a crash, a pickup, the win and the lose), a tap for every button, loops
// that follow each car (its engine by speed, the rival's quieter, rough road,
// jets, propellers, gliding, a splash into water), calm music while building
// and lively music while racing, ducked under crashes and jingles. It only
// listens and plays: no rule reads it. Race sounds slow down with the game's
// time (while a block is held mid-race); the UI's do not. Nothing is heard while
// the game is paused or in the background.

#include "engine/audio/Mixer.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"

#include <array>
#include <cstdint>

namespace Engine {
struct Collision;
}

namespace Fennel {

class Block2D;
class Car;
class PickupBlock;
enum class UIState : int32_t;

class GameSounds final : public Engine::Component {
public:
    GameSounds() { ReceiveFrameCallbacks(Engine::kUpdate); }

    float RivalLoudness = 0.45f;  // the rival's loops against the player's
    float MusicVolume = 0.55f;    // the music bus at full setting

    template <class V>
    void Fields(V& v) {
        v("RivalLoudness", RivalLoudness);
        v("MusicVolume", MusicVolume);
    }

    // Every clip the game plays, read at start-up.
    static const char* const kClips[];

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override { background_ = paused; }

private:
    struct CarLoops {
        Engine::Ref<Car> car;
        Engine::Voice engine, rough, jet, propeller, glider;
        bool wasInWater = false;
    };
    void OnGrab(Block2D* block, Engine::Vec3 at);
    void OnBlockAdded(Car* car, Block2D* block);
    void OnBlockRemoved(Car* car, Block2D* block);
    void OnReturn(Block2D* block, float time);
    void OnDestroyBlock(Car* car, Block2D* block);
    void OnOutline(Block2D* block, bool enabled, bool isGreen);
    void OnRaceStart();
    void OnCrash(Car* car, const Engine::Collision& collision);
    void OnPickup(Car* car, PickupBlock* pickup);
    void OnSetUi(UIState state);
    void OnTap();

    void FollowCar(CarLoops& loops, float loudness);
    void PlayMusic(const char* clip);
    static void Effect(const char* clip, float volume = 1.0f, int priority = 1, bool race = true);

    std::array<CarLoops, 2> cars_{};  // the player's, the rival's
    Engine::Voice music_;
    const char* musicClip_ = nullptr;
    Block2D* refused_ = nullptr;  // the block whose red outline sounded last
    bool background_ = false;
};

}  // namespace Fennel
