#pragma once
// The components a block's 3D part carries, telling the vehicle physics what it is.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <vector>

namespace Engine {
class ParticleEffect;
class TrailEffect;
}  // namespace Engine

namespace Fennel {

// Ground contact of a wheel (one per wheel block; several on a caterpillar).
class Wheel final : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> CenterTransform;  // the wheel's centre
    float Radius = 0.5f;                             // units: length of its contact rays

    template <class V>
    void Fields(V& v) {
        v("CenterTransform", CenterTransform);
        v("Radius", Radius);
    }
};

class Wing final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleEffect> WindParticle;

    template <class V>
    void Fields(V& v) {
        v("WindParticle", WindParticle);
    }
};

class Jet final : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleEffect> JetParticle;
    bool Started = false;    // burning began
    float Remaining = 0.0f;  // seconds of burn left

    template <class V>
    void Fields(V& v) {
        v("JetParticle", JetParticle);
    }
};

// On the object of a hull whose collider meets the water volume.
class Ship final : public Engine::Component {
public:
    bool IsInWater = false;

    template <class V>
    void Fields(V&) {}
};

class Glider final : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::TrailEffect>> Trails;  // shown only while gliding

    template <class V>
    void Fields(V& v) {
        v("Trails", Trails);
    }
};

// Spins its own transform about its local axes, x then y then z.
class Rotating final : public Engine::Component {
public:
    Rotating() { ReceiveFrameCallbacks(Engine::kUpdate); }
    float Speed = 360.0f;  // degrees/s
    bool x = false;
    bool y = false;
    bool z = false;

    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("x", x);
        v("y", y);
        v("z", z);
    }

protected:
    void Update() override;
};

}  // namespace Fennel
