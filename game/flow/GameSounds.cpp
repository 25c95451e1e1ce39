/*
 * Turns the game's events and the state of the two cars into sound. One-shot effects and music
 * changes start in the event listeners that OnCreate adds and OnDestroy removes, while Update
 * polls the cars and keeps their loops in step with them. Both paths end at the audio engine,
 * which Update first brings in line with the pause, the time scale and the volume settings. The
 * music track asked for last is remembered in musicClip_, so Update can start it again when it is
 * not playing.
 */
#include "game/flow/GameSounds.h"

#include "core/GameState.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiButton.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/NPC.h"
#include "game/data/Parts.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/UIState.h"

#include <algorithm>
#include <vector>

namespace Fennel {
namespace {

using Engine::AudioBus;

// The loudest sounds win a voice over the small ones.
constexpr int kLoopPriority = 2;
constexpr int kJinglePriority = 4;
constexpr int kCrashPriority = 5;

// Without a GameState this is false, which silences the car loops and the sound of blocks falling
// off.
bool Racing() {
    const GameState* state = Singleton::Entities().GetSingleton<GameState>();
    return state && state->IsIngame;
}

bool AnyBurning(const Car& car) {
    // A jet counts while it has started and has burning time left; empty entries are skipped.
    return std::any_of(car.Jets.begin(), car.Jets.end(),
                       [](const auto& j) { return j && j->Started && j->Remaining > 0.0f; });
}

// Keeps a loop playing at `volume` while `on`, and stops it otherwise.
void Loop(Engine::Voice& voice, const char* clip, bool on, float volume, float pitch) {
    if (!on) {
        if (voice.Valid()) Engine::Audio::Stop(voice, 0.15f);
        // Clearing the handle makes the next frame with the loop off do nothing, so the fade-out
        // is asked for once.
        voice = {};
        return;
    }
    // Covers the first start and also a voice that has ended or was lost meanwhile: while the
    // condition holds, the loop comes back on the next call.
    if (!Engine::Audio::Playing(voice)) {
        Engine::SoundParams p;
        p.loop = true;
        p.volume = volume;
        p.pitch = pitch;
        p.priority = kLoopPriority;
        p.fadeIn = 0.1f;
        p.followsTimeScale = true;
        voice = Engine::Audio::Play(clip, p);
        return;
    }
    Engine::Audio::SetVolume(voice, volume);
    Engine::Audio::SetPitch(voice, pitch);
}

}  // namespace

// The null at the end stops the loop in OnCreate, so a new clip name goes before it.
const char* const GameSounds::kClips[] = {
    "engine", "pickup_block", "snap",      "invalid",     "return",     "fall_off", "rough",
    "splash", "jet",          "propeller", "glider",      "pickup",     "crash",    "race_start",
    "win",    "lose",         "tap",       "music_build", "music_race", nullptr,
};

void GameSounds::OnCreate() {
    std::vector<std::string> names;
    for (const char* const* c = kClips; *c; ++c)
        names.emplace_back(*c);
    Engine::Audio::Preload(names);
    // Each listener added here has its removal in OnDestroy; change the two lists together, or an
    // event could call a destroyed component.
    GameEvent& e = Singleton::Events();
    e.OnGrabBlockInput.AddListener<&GameSounds::OnGrab>(this);
    e.OnBlockAdded.AddListener<&GameSounds::OnBlockAdded>(this);
    e.OnBlockRemoved.AddListener<&GameSounds::OnBlockRemoved>(this);
    e.ReturnBlockToStock.AddListener<&GameSounds::OnReturn>(this);
    e.DestroyBlock.AddListener<&GameSounds::OnDestroyBlock>(this);
    e.SetEnableBlockOutline.AddListener<&GameSounds::OnOutline>(this);
    e.RaceStart.AddListener<&GameSounds::OnRaceStart>(this);
    e.OnCarHitCrashArea.AddListener<&GameSounds::OnCrash>(this);
    e.OnPickUpBlock.AddListener<&GameSounds::OnPickup>(this);
    e.SetUI.AddListener<&GameSounds::OnSetUi>(this);
}

void GameSounds::OnStart() {
    // Every button of the screens taps.
    std::vector<Engine::UiButton*> buttons;
    // The buttons are gathered once, so one created after this point makes no tap.
    GetScene().FindObjectsOfType(buttons, true);
    for (Engine::UiButton* b : buttons)
        b->AddListener(Engine::Delegate<void()>::Bind<&GameSounds::OnTap>(this));
}

void GameSounds::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnGrabBlockInput.RemoveListener<&GameSounds::OnGrab>(this);
    e.OnBlockAdded.RemoveListener<&GameSounds::OnBlockAdded>(this);
    e.OnBlockRemoved.RemoveListener<&GameSounds::OnBlockRemoved>(this);
    e.ReturnBlockToStock.RemoveListener<&GameSounds::OnReturn>(this);
    e.DestroyBlock.RemoveListener<&GameSounds::OnDestroyBlock>(this);
    e.SetEnableBlockOutline.RemoveListener<&GameSounds::OnOutline>(this);
    e.RaceStart.RemoveListener<&GameSounds::OnRaceStart>(this);
    e.OnCarHitCrashArea.RemoveListener<&GameSounds::OnCrash>(this);
    e.OnPickUpBlock.RemoveListener<&GameSounds::OnPickup>(this);
    e.SetUI.RemoveListener<&GameSounds::OnSetUi>(this);
}

// With race set, the sound follows the game's time scale; UI sounds and jingles pass false and
// keep their speed. The voice is not kept, so an effect plays to its end.
void GameSounds::Effect(const char* clip, float volume, int priority, bool race) {
    Engine::SoundParams p;
    p.volume = volume;
    p.priority = priority;
    p.followsTimeScale = race;
    Engine::Audio::Play(clip, p);
}

void GameSounds::OnGrab(Block2D*, Engine::Vec3) {
    Effect("pickup_block", 0.7f, 1, false);
}

void GameSounds::OnBlockAdded(Car* car, Block2D*) {
    const Player* player = Singleton::Entities().GetSingleton<Player>();
    // Blocks snapping onto the rival's car make no sound.
    if (player && player->car.Get() == car) Effect("snap", 0.9f, 1, false);
}

void GameSounds::OnBlockRemoved(Car* car, Block2D*) {
    const Player* player = Singleton::Entities().GetSingleton<Player>();
    // Racing() keeps this quiet while building, when a block leaving the car has not fallen off.
    if (player && player->car.Get() == car && Racing()) Effect("fall_off", 0.8f);
}

void GameSounds::OnReturn(Block2D* block, float) {
    if (block && !block->isNpc) Effect("return", 0.6f, 1, false);
}

void GameSounds::OnDestroyBlock(Car* car, Block2D*) {
    // A jet burnt out: a part gone from the car, softer for the rival.
    const Player* player = Singleton::Entities().GetSingleton<Player>();
    // With the default RivalLoudness of 0.45 the rival's part sounds at 0.36. If there is no
    // player, the car is treated as the rival's.
    Effect("fall_off", player && player->car.Get() == car ? 0.8f : 0.8f * RivalLoudness);
}

void GameSounds::OnOutline(Block2D* block, bool enabled, bool isGreen) {
    const bool refused = enabled && !isGreen;
    // The event may repeat for the same block, so the sound plays when a refusal begins, not on
    // each call. A green or disabled outline clears refused_, and the next red one sounds again.
    // The pointer is compared but not followed, so it may outlive its block.
    if (refused && block != refused_) Effect("invalid", 0.6f, 1, false);
    refused_ = refused ? block : nullptr;
}

void GameSounds::OnRaceStart() {
    Effect("race_start", 0.8f, kJinglePriority, false);
    PlayMusic("music_race");
}

void GameSounds::OnCrash(Car*, const Engine::Collision&) {
    Effect("crash", 1.0f, kCrashPriority);
    Engine::Audio::Duck(AudioBus::Music, 0.3f, 0.6f, 0.8f);
}

void GameSounds::OnPickup(Car*, PickupBlock*) {
    Effect("pickup", 0.8f, 3);
}

void GameSounds::OnSetUi(UIState state) {
    // The music is not changed here, so the race track runs on, ducked, beneath the jingle. States
    // other than win, lose and start leave the sound as it is.
    if (state == UIState::Win || state == UIState::Lose) {
        Effect(state == UIState::Win ? "win" : "lose", 0.9f, kJinglePriority, false);
        Engine::Audio::Duck(AudioBus::Music, 0.25f, 1.4f, 1.0f);
    } else if (state == UIState::Start) {
        PlayMusic("music_build");
    }
}

void GameSounds::OnTap() {
    Effect("tap", 0.7f, 0, false);
}

void GameSounds::PlayMusic(const char* clip) {
    // Compares addresses, not text; Update passes musicClip_ itself back, so the running track
    // matches and goes on. The pointer is kept, so the name must live as long as this component,
    // as a string literal does.
    if (musicClip_ == clip && Engine::Audio::Playing(music_)) return;
    // The old track fades out over the same 0.6 seconds in which the new one fades in, giving a
    // crossfade.
    if (music_.Valid()) Engine::Audio::Stop(music_, 0.6f);
    Engine::SoundParams p;
    p.bus = AudioBus::Music;
    p.loop = true;
    p.fadeIn = 0.6f;
    p.priority = kJinglePriority;
    music_ = Engine::Audio::Play(clip, p);
    // Set even if Play gave no working voice, so that Update tries the same track again in the
    // next frame.
    musicClip_ = clip;
}

void GameSounds::FollowCar(CarLoops& loops, float loudness) {
    Car* car = loops.car.Get();
    // False when there is no car, and it is tested first in the conditions below, which is what
    // lets them use car without a null check of their own.
    const bool racing = car && car->IsMoving && Racing();
    // Pitch by the speed itself, so a faster car sounds faster whatever its parts.
    const float speed = car ? std::max(car->CurrentSpeed, 0.0f) : 0.0f;
    // Reaches its cap of 1.5 at speed 15, which holds the propeller's pitch to at most 0.9 + 0.45
    // = 1.35.
    const float pace = std::min(speed / 10.0f, 1.5f);
    // At speed 10 and loudness 1 the engine plays at volume 0.22 + 0.2 = 0.42 and pitch 0.75 + 0.6
    // = 1.35. The volume rises no further from there, while the pitch climbs until it meets 2.2 at
    // a speed of about 24.
    Loop(loops.engine, "engine", racing, loudness * (0.22f + 0.2f * std::min(pace, 1.0f)),
         std::min(0.75f + 0.06f * speed, 2.2f));
    Loop(loops.rough, "rough", racing && car->IsOnRoughRoad && speed > 0.5f, loudness * 0.6f, 1.0f);
    Loop(loops.jet, "jet", racing && AnyBurning(*car), loudness * 0.8f, 1.0f);
    Loop(loops.propeller, "propeller",
         racing && (!car->PropellerUps.empty() || !car->PropellerFronts.empty()), loudness * 0.5f,
         0.9f + 0.3f * pace);
    // Having a glider is not enough: the car must also be off the ground and out of the water.
    Loop(loops.glider, "glider", racing && !car->Gliders.empty() && !car->IsOnGround && !car->IsInWater,
         loudness * 0.5f, 1.0f);
    const bool inWater = car && car->IsInWater;
    // Sounds on the change from dry to wet, so staying in the water is silent and coming back in
    // splashes again. Unlike the loops, it does not depend on racing.
    if (inWater && !loops.wasInWater) Effect("splash", loudness);
    loops.wasInWater = inWater;
}

void GameSounds::Update() {
    // Either cause is enough to pause the sound, so returning from the background leaves a game
    // paused by its clock silent.
    Engine::Audio::SetPaused(Engine::Time::Clock().Paused() || background_);
    Engine::Audio::SetTimeScale(Engine::Time::Scale());
    Engine::Audio::SetBusVolume(AudioBus::Effects, PlayerSettings::SoundVolume());
    // MusicVolume scales the player's setting: a setting of 0.5 with the default 0.55 gives 0.275.
    Engine::Audio::SetBusVolume(AudioBus::Music, PlayerSettings::MusicVolume() * MusicVolume);
    const Player* player = Singleton::Entities().GetSingleton<Player>();
    const NPC* npc = Singleton::Entities().GetSingleton<NPC>();
    // Looked up afresh in each frame, so the loops pass to the new cars when a level is replaced
    // and stop when a car is gone.
    cars_[0].car = player ? player->car.Get() : nullptr;
    cars_[1].car = npc ? npc->Car.Get() : nullptr;
    FollowCar(cars_[0], 1.0f);
    FollowCar(cars_[1], RivalLoudness);
    // Also once the device has come up after the start.
    PlayMusic(musicClip_ ? musicClip_ : "music_build");
}

}  // namespace Fennel
