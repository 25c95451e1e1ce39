/*
 * Emits, moves and draws a list of particles. Play and Simulate both go through Emit, which adds
 * until maxParticles is reached; Simulate also ages particles and drops the dead, and Submit turns
 * the rest into one quad each. Emit stores positions in world or object space according to
 * worldSpace and Submit reads them by the same flag, so it must not change while particles are
 * alive.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/render/RenderQueue.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

uint64_t NextSeed() {
    // Stepping before returning gives each effect a different seed, and the same seeds in the same
    // order of construction at every run.
    static uint64_t counter = 0x9e3779b97f4a7c15ull;
    counter += 0x9e3779b97f4a7c15ull;
    return counter;
}

}  // namespace

ParticleEffect::ParticleEffect() : rng_(NextSeed()) {
    ReceiveFrameCallbacks(kUpdate);
}

void ParticleEffect::OnEdited() {
    // Room for what plays keep alive at once (bursts of plays in quick
    // succession, as one effect serves every pickup, and the stream), so that
    // playing during a race allocates nothing.
    constexpr size_t kBurstsAlive = 4;
    // A steady stream holds rate times the longest lifetime: rate 50, lifetime 0.8 and spread 0.5
    // need 60 places. With a burst of 30 the sum is 4 * 30 + 60 + 1 = 181.
    const float stream =
        std::max(rate, 0.0f) * std::max(lifetime, 0.0f) * (1.0f + std::clamp(lifetimeSpread, 0.0f, 1.0f));
    const size_t expected = kBurstsAlive * static_cast<size_t>(std::max(burstCount, 0)) +
                            static_cast<size_t>(std::ceil(stream)) + 1;
    particles_.reserve(std::min(expected, static_cast<size_t>(std::max(0, maxParticles))));
}

float ParticleEffect::NextFloat() {
    // splitmix64: small and good enough for looks.
    uint64_t z = (rng_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 24 bits are as many as a float holds exactly, so the result can be 0 but never 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEffect::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEffect::Play() {
    playing_ = true;
    emitting_ = rate > 0.0f;
    emitTime_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleEffect::Stop() {
    // IsPlaying turns false at once, though particles still alive go on moving and being drawn.
    playing_ = false;
    emitting_ = false;
}

void ParticleEffect::Clear() {
    particles_.clear();
}

bool ParticleEffect::IsPlaying() const {
    return playing_ && (emitting_ || !particles_.empty());
}

void ParticleEffect::Emit(int count) {
    const Transform& t = GetTransform();
    Vec3 origin = worldSpace ? t.Position() : Vec3(0.0f);
    Quat turn = worldSpace ? t.Rotation() : IdentityQuat();
    // The cosine at the cone's edge: 1 for 0 degrees, 0 for 90 and -1 for 180, where cosA below
    // ranges over the whole sphere.
    float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDegToRad);
    // Room for all at the first emission: no growing while the effect plays.
    if (count > 0 && particles_.capacity() == 0)
        particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    for (int i = 0; i < count && particles_.size() < static_cast<size_t>(std::max(0, maxParticles)); ++i) {
        // A direction uniformly spread over the cone's cap around up.
        float cosA = 1.0f - NextFloat() * (1.0f - cosMax);
        float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        float phi = NextFloat() * 2.0f * kPi;
        Vec3 dir = turn * Vec3(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
        Vec3 offset(0.0f);
        if (radius > 0.0f) {
            offset = Vec3(NextFloat() * 2 - 1, NextFloat() * 2 - 1, NextFloat() * 2 - 1) * radius;
        }
        float s = speed * (1.0f + speedSpread * (NextFloat() * 2.0f - 1.0f));
        float life = lifetime * (1.0f + lifetimeSpread * (NextFloat() * 2.0f - 1.0f));
        // The floor on life keeps age / life in Submit from dividing by zero.
        particles_.push_back({origin + offset, dir * s, 0.0f, std::max(life, 0.01f)});
    }
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        // The factor stops at 0, so a long step halts the particle rather than throwing it
        // backwards.
        if (drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - drag * dt);
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    if (!emitting_) return;
    emitTime_ += dt;
    if (!looping && emitTime_ >= duration) emitting_ = false;
    // The fraction is carried over: at rate 30 and steps of 0.016 s the sum runs 0.48, 0.96, 1.44,
    // so the third step emits one and keeps 0.44. Emitting after the move leaves newborns at age 0
    // until the next step.
    emitCarry_ += rate * dt;
    int due = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(due);
    Emit(due);
}

void ParticleEffect::Update() {
    Simulate(Time::Delta());
}

void ParticleEffect::Submit(RenderQueue& queue, const RenderView& view) {
    if (particles_.empty()) return;
    const Transform& t = GetTransform();
    std::vector<DynamicVertex>& verts = queue.Vertices();
    Vec4 c0(startColour.r, startColour.g, startColour.b, startColour.a);
    Vec4 c1(endColour.r, endColour.g, endColour.b, endColour.a);
    for (const Particle& p : particles_) {
        float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
        float half = 0.5f * (startSize + (endSize - startSize) * k);
        Vec4 colour = c0 + (c1 - c0) * k;
        Vec3 centre = worldSpace ? p.position : t.LocalToWorld(p.position);
        Vec3 r = view.right * half, u = view.up * half;
        uint32_t base = queue.VertexBase();
        verts.push_back({centre - r - u, Vec2(0, 0), colour});
        verts.push_back({centre - r + u, Vec2(0, 1), colour});
        verts.push_back({centre + r + u, Vec2(1, 1), colour});
        verts.push_back({centre + r - u, Vec2(1, 0), colour});
        queue.AddIndices({base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Opaque is replaced so that the fading alpha still counts. The whole effect is one item at
    // the depth of its object, so its particles are not sorted among themselves.
    DrawState state{DrawKind::Particles, false, blend == BlendMode::Opaque ? BlendMode::Transparent : blend,
                    true, nullptr};
    queue.EndDynamic(state, view.Depth(t.Position()));
}

}  // namespace Engine
