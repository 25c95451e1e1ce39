#pragma once
// Bursts and streams of camera-facing round particles. Play() emits `burstCount`
// at once and then `rate` per second for `duration` seconds (for ever when
// looping). Particles move in scaled time, so they slow down with the game.
// Each effect draws its random numbers from its own generator, never from the
// game's shared one, so effects cannot change a race.

#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Fields.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ParticleEffect : public Renderable {
public:
    static constexpr int32_t kMaxParticleCount = 100000;  // per effect: the storage is sized from it

    ParticleEffect();

    bool playOnEnable = false;    // Play() whenever the object becomes active
    int32_t burstCount = 30;      // particles emitted by Play()
    float rate = 0.0f;            // particles per second after the burst
    float duration = 1.0f;        // seconds of emission at `rate`
    bool looping = false;         // emit at `rate` until Stop()
    float lifetime = 0.8f;        // seconds a particle lives
    float lifetimeSpread = 0.3f;  // fraction by which lifetimes vary (0..1)
    float speed = 4.0f;           // scene units per second at birth
    float speedSpread = 0.5f;     // fraction by which speeds vary (0..1)
    float coneAngle = 180.0f;     // degrees off the object's up axis; 180 sends them all ways
    float radius = 0.0f;          // scene units: particles are born inside this sphere
    float startSize = 0.35f;      // scene units across at birth
    float endSize = 0.05f;        // scene units across at death
    Rgba startColour{1.0f, 0.9f, 0.4f, 1.0f};
    Rgba endColour{1.0f, 0.4f, 0.1f, 0.0f};
    float gravity = 0.0f;  // scene units per second squared, pulling toward world -y
    float drag = 0.0f;     // 1/s: fraction of the velocity lost per second
    BlendMode blend = BlendMode::Transparent;
    bool worldSpace = true;  // particles stay where they were born; else they follow the object
    int32_t maxParticles = 1000;

    template <class V>
    void Fields(V& v) {
        v("playOnEnable", playOnEnable);
        v("burstCount", burstCount, Within<int32_t>{0, kMaxParticleCount});
        v("rate", rate);
        v("duration", duration);
        v("looping", looping);
        v("lifetime", lifetime);
        v("lifetimeSpread", lifetimeSpread);
        v("speed", speed);
        v("speedSpread", speedSpread);
        v("coneAngle", coneAngle);
        v("radius", radius);
        v("startSize", startSize);
        v("endSize", endSize);
        v("startColour", startColour);
        v("endColour", endColour);
        v("gravity", gravity);
        v("drag", drag);
        v("blend", blend);
        v("worldSpace", worldSpace);
        v("maxParticles", maxParticles, Within<int32_t>{0, kMaxParticleCount});
    }

    // Starts emitting again from the beginning; particles alive stay.
    void Play();
    // Stops emitting; particles alive fade out as usual.
    void Stop();
    // Removes every particle.
    void Clear();
    // Emitting, or playing with particles still alive.
    bool IsPlaying() const;
    size_t ParticleCount() const { return particles_.size(); }
    // Emits `count` particles now.
    void Emit(int count);
    // Advances the particles by `dt` seconds (called every frame with the scaled delta).
    void Simulate(float dt);
    // Restarts the effect's own random sequence (every effect gets a different one).
    void Seed(uint64_t seed) { rng_ = seed; }

    void Submit(RenderQueue& queue, const RenderView& view) override;

    struct Particle {
        Vec3 position;  // world, or local to the object when not worldSpace
        Vec3 velocity;
        float age;
        float life;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

protected:
    void OnEdited() override;  // sizes the storage from the fields just read
    void OnEnable() override;
    void Update() override;

private:
    float NextFloat();  // 0..1

    std::vector<Particle> particles_;
    uint64_t rng_;
    bool playing_ = false;
    bool emitting_ = false;
    float emitTime_ = 0.0f;
    float emitCarry_ = 0.0f;
};

}  // namespace Engine
