#include "engine/math/Random.h"

#include "engine/util/Context.h"

#include <cmath>

namespace Engine {
namespace {

// xoshiro128** state, seeded through splitmix64.
struct State {
    uint32_t s[4];
};

State MakeState(uint64_t seed);

// Until seeded, the generator starts from a fixed seed of its own.
struct Shared {
    State state = MakeState(0x5EEDF00Dull);
};

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

State MakeState(uint64_t seed) {
    State st{};
    uint64_t a = SplitMix(seed);
    uint64_t b = SplitMix(seed);
    st.s[0] = static_cast<uint32_t>(a);
    st.s[1] = static_cast<uint32_t>(a >> 32);
    st.s[2] = static_cast<uint32_t>(b);
    st.s[3] = static_cast<uint32_t>(b >> 32);
    return st;
}

State& Generator() {
    return Context::Get<Shared>().state;
}

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
    Generator() = MakeState(seed);
}

uint32_t Random::Next() {
    uint32_t* s = Generator().s;
    uint32_t result = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift keeps the draw uniform enough for game use and costs one call.
    uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(r));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

Vec3 Random::OnUnitSphere() {
    // Uniform z and angle give a uniform point on the sphere (Archimedes).
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * kPi);
    float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace Engine
