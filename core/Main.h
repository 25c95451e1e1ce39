#pragma once
// Scene-wide configuration: effects, the level list, colours and drag
// settings. It must not belong to a level: the level-loading routine runs on it
// while a level is destroyed.

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"
#include "engine/time/FrameClock.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Camera;
class ParticleEffect;
}  // namespace Engine

namespace Fennel {

class Main : public ComponentDataBehaviour {
public:
    // Played in turn where a block is attached to or removed from a car during a race.
    std::vector<Engine::Ref<Engine::ParticleEffect>> SpawnParticles;
    Engine::Ref<Engine::ParticleEffect> UiPickupParticle;     // at the stock when a block is picked up
    Engine::Ref<Engine::ParticleEffect> CrashParticle;        // where a car hits a crash area
    Engine::Ref<Engine::ParticleEffect> WaterSplashParticle;  // where a car enters or leaves water
    Engine::Ref<Engine::ParticleEffect> BlockDestroyExplosionParticle;  // where a block is destroyed
    float dragToCameraOffset = 0.1f;        // scene units a dragged block is lifted toward the camera
    float dragTimeScale = 0.3f;             // global time scale while a block is dragged outside the tutorial
    Engine::Ref<Engine::Camera> GUICamera;  // turns pointer positions into rays onto the canvas
    std::vector<Engine::TemplateRef> LevelPrefabs;  // the levels in first-play order
    std::vector<Engine::Rgba> BackgroundColors;     // camera backgrounds cycled by level number
    int32_t BackgroundChangeInterval = 1;           // levels that share one background colour

    template <class V>
    void Fields(V& v) {
        v("SpawnParticles", SpawnParticles);
        v("UiPickupParticle", UiPickupParticle);
        v("CrashParticle", CrashParticle);
        v("WaterSplashParticle", WaterSplashParticle);
        v("BlockDestroyExplosionParticle", BlockDestroyExplosionParticle);
        v("dragToCameraOffset", dragToCameraOffset);
        v("dragTimeScale", dragTimeScale, Engine::Within<float>{0.0f, float(Engine::FrameClock::kMaxScale)});
        v("GUICamera", GUICamera);
        v("LevelPrefabs", LevelPrefabs, Engine::MissingTemplatesSkipped{});
        v("BackgroundColors", BackgroundColors);
        v("BackgroundChangeInterval", BackgroundChangeInterval, Engine::Within<int32_t>{1, INT32_MAX});
    }
};

}  // namespace Fennel
