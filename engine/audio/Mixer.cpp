/*
 * Adds the playing clips into one block of mono samples. Play claims a slot and returns its index
 * and generation; later calls on that handle go through Live, so they do nothing once the voice
 * has ended or been reused. Mix sums the active voices at their bus gain, then advances the
 * ducking, then limits the sum. Nothing here locks, so callers must keep other calls from
 * overlapping Mix.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Above the knee the sum bends smoothly toward, never past, the ceiling.
constexpr float kKnee = 0.7f;
constexpr float kCeiling = 0.98f;

// The excess over the knee is squeezed by tanh into the 0.28 below the ceiling: 1.0 comes out at
// about 0.92. The slope at the knee is 1, so the curve has no corner there.
float Limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float room = kCeiling - kKnee;
    const float bent = kKnee + room * std::tanh((a - kKnee) / room);
    return x < 0.0f ? -bent : bent;
}

// Step per output sample that crosses the whole 0 to 1 range in `seconds`: 0.03 s gives 1/1323.
// Zero or less crosses it in one sample.
float PerSample(float seconds) {
    return seconds > 0.0f ? 1.0f / (seconds * float(Mixer::kRate)) : 1.0f;
}

}  // namespace

Mixer::VoiceState* Mixer::Live(Voice v) {
    if (v.index < 0 || v.index >= kVoices) return nullptr;
    VoiceState& s = voices_[size_t(v.index)];
    return s.active && s.generation == v.generation ? &s : nullptr;
}

const Mixer::VoiceState* Mixer::Live(Voice v) const {
    return const_cast<Mixer*>(this)->Live(v);
}

Voice Mixer::Play(std::shared_ptr<const AudioClip> clip, const SoundParams& p) {
    if (!clip || clip->samples.empty()) return {};
    int chosen = -1;
    for (int i = 0; i < kVoices && chosen < 0; ++i) {
        if (!voices_[size_t(i)].active) chosen = i;
    }
    if (chosen < 0) {
        // Every voice is busy: the lowest priority below this sound's gives way.
        int lowest = p.priority;
        // The comparison is strict, so a voice of equal priority is kept; among equally low ones
        // the first slot gives way.
        for (int i = 0; i < kVoices; ++i) {
            if (voices_[size_t(i)].priority < lowest) {
                lowest = voices_[size_t(i)].priority;
                chosen = i;
            }
        }
        if (chosen < 0) return {};
    }
    VoiceState& v = voices_[size_t(chosen)];
    // Read before the slot is wiped: the count must carry on, or handles to the slot's former
    // sound would match the new one.
    const uint32_t generation = v.generation + 1;
    v = VoiceState{};
    v.clip = std::move(clip);
    v.volume = std::max(0.0f, p.volume);
    v.pitch = std::max(0.01f, p.pitch);
    v.loop = p.loop;
    v.priority = p.priority;
    v.bus = p.bus;
    v.followsTimeScale = p.followsTimeScale;
    v.fade = p.fadeIn > 0.0f ? 0.0f : 1.0f;
    v.fadeStep = p.fadeIn > 0.0f ? PerSample(p.fadeIn) : 0.0f;
    v.active = true;
    v.generation = generation;
    return {chosen, generation};
}

void Mixer::SetVolume(Voice v, float volume) {
    if (VoiceState* s = Live(v)) s->volume = std::max(0.0f, volume);
}

void Mixer::SetPitch(Voice v, float pitch) {
    if (VoiceState* s = Live(v)) s->pitch = std::max(0.01f, pitch);
}

void Mixer::Stop(Voice v, float fadeOut) {
    VoiceState* s = Live(v);
    if (!s) return;
    if (fadeOut <= 0.0f) {
        s->active = false;
        s->clip.reset();
        return;
    }
    // The voice stays active, and its handle works, until MixVoice sees the fade reach zero.
    s->stopping = true;
    s->fadeStep = -PerSample(fadeOut);
}

void Mixer::StopAll() {
    for (VoiceState& v : voices_) {
        v.active = false;
        v.clip.reset();
    }
}

void Mixer::SetBusVolume(AudioBus bus, float volume) {
    buses_[size_t(Index(bus))].volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::Duck(AudioBus bus, float depth, float hold, float release) {
    Bus& b = buses_[size_t(Index(bus))];
    b.depth = std::clamp(depth, 0.0f, 1.0f);
    // A shallower duck during a deeper one doesn't raise the level, and the longer hold wins.
    b.duck = std::min(b.duck, b.depth);
    b.holdLeft = std::max(b.holdLeft, int(hold * float(kRate)));
    b.releaseStep = PerSample(release);
}

int Mixer::ActiveVoices() const {
    return int(std::count_if(voices_.begin(), voices_.end(), [](const VoiceState& v) { return v.active; }));
}

void Mixer::StepBus(Bus& b, int frames) {
    // The hold is spent first: with 100 samples held and a block of 256, the release advances by
    // 156.
    const int held = std::min(b.holdLeft, frames);
    b.holdLeft -= held;
    b.duck = std::min(1.0f, b.duck + b.releaseStep * float(frames - held));
}

void Mixer::MixVoice(VoiceState& v, float gain, float* out, int frames) {
    const std::vector<float>& s = v.clip->samples;
    const size_t n = s.size();
    // Clip samples per output sample: a 22050 Hz clip at pitch 1 moves 0.5 each time.
    const double step = double(v.pitch) * double(v.clip->rate) / double(kRate) *
                        (v.followsTimeScale ? double(std::max(timeScale_, 0.0f)) : 1.0);
    for (int i = 0; i < frames; ++i) {
        const size_t at = size_t(v.position);
        const float frac = float(v.position - double(at));
        // After the last sample, a loop blends into its first sample and a single play into
        // silence.
        const float next = at + 1 < n ? s[at + 1] : (v.loop ? s[0] : 0.0f);
        out[i] += (s[at] + (next - s[at]) * frac) * v.volume * v.fade * gain;
        v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
        v.position += step;
        if (v.position >= double(n)) {
            if (!v.loop) break;
            // Keeps the overshoot, so the loop stays in time even when a step is longer than the
            // clip.
            v.position = std::fmod(v.position, double(n));
        }
        if (v.stopping && v.fade <= 0.0f) break;
    }
    if ((!v.loop && v.position >= double(n)) || (v.stopping && v.fade <= 0.0f)) {
        v.active = false;
        v.clip.reset();
    }
}

void Mixer::Mix(float* out, int frames) {
    // Filled before the pause check, so a paused mixer still writes silence.
    std::fill(out, out + frames, 0.0f);
    if (paused_ || frames <= 0) return;
    for (VoiceState& v : voices_) {
        if (!v.active) continue;
        const Bus& b = buses_[size_t(Index(v.bus))];
        MixVoice(v, b.volume * b.duck, out, frames);
    }
    for (Bus& b : buses_)
        StepBus(b, frames);
    for (int i = 0; i < frames; ++i)
        out[i] = Limit(out[i]);
}

}  // namespace Engine
