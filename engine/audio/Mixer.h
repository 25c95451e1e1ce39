#pragma once
// Mixes the playing sounds into one mono stream: a fixed set of voices, each a
// clip at its own volume and pitch (read with linear interpolation, so the pitch
// can change while it plays), looping or once, fading in and out; two buses
// (effects, music) with their own volume, the music one ducked for a moment
// under loud effects; a limiter that keeps the sum under full scale. When every
// voice is taken, a new sound takes the quietest-priority voice below it, or is
// not played. Pure arithmetic on memory it owns: it allocates nothing while
// mixing, and knows nothing of devices or threads (Audio holds the lock).

#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Engine {

enum class AudioBus : uint8_t { Effects, Music };

struct SoundParams {
    AudioBus bus = AudioBus::Effects;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate: 2 is an octave up
    bool loop = false;
    int priority = 0;               // higher wins a voice when all are taken
    float fadeIn = 0.0f;            // s
    bool followsTimeScale = false;  // slowed with the game (race sounds), or not (the UI)
};

// A playing sound; stale once it has ended or its voice went to another.
struct Voice {
    int index = -1;
    uint32_t generation = 0;
    bool Valid() const { return index >= 0; }
};

class Mixer {
public:
    static constexpr int kVoices = 24;
    static constexpr int kRate = 44100;  // output samples per second

    Voice Play(std::shared_ptr<const AudioClip> clip, const SoundParams& params);
    bool Playing(Voice v) const { return Live(v) != nullptr; }
    void SetVolume(Voice v, float volume);
    void SetPitch(Voice v, float pitch);
    void Stop(Voice v, float fadeOut = 0.03f);
    void StopAll();

    void SetBusVolume(AudioBus bus, float volume);
    float BusVolume(AudioBus bus) const { return buses_[Index(bus)].volume; }
    // Lowers the bus to `depth` of its volume at once, for `hold` s, then brings it back over `release` s.
    void Duck(AudioBus bus, float depth, float hold, float release);
    float DuckLevel(AudioBus bus) const { return buses_[Index(bus)].duck; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    // Silence out, and every sound held where it is, until unpaused.
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    int ActiveVoices() const;

    // Writes `frames` samples; each in -1..1.
    void Mix(float* out, int frames);

private:
    struct VoiceState {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // in the clip's samples
        float volume = 1.0f, pitch = 1.0f;
        float fade = 1.0f, fadeStep = 0.0f;  // gain and its change per output sample
        bool loop = false, active = false, stopping = false, followsTimeScale = false;
        int priority = 0;
        AudioBus bus = AudioBus::Effects;
        uint32_t generation = 0;
    };
    struct Bus {
        float volume = 1.0f;
        float duck = 1.0f;  // 1 when not ducked
        float depth = 1.0f;
        int holdLeft = 0;  // output samples still held down
        float releaseStep = 0.0f;
    };
    static int Index(AudioBus bus) { return bus == AudioBus::Music ? 1 : 0; }
    VoiceState* Live(Voice v);
    const VoiceState* Live(Voice v) const;
    void MixVoice(VoiceState& v, float gain, float* out, int frames);
    void StepBus(Bus& b, int frames);

    std::array<VoiceState, kVoices> voices_{};
    std::array<Bus, 2> buses_{};
    float timeScale_ = 1.0f;
    bool paused_ = false;
};

}  // namespace Engine
