// The sound's cost: reading every clip the game plays (a start-up cost), and
// mixing a race's worth of voices (the music, two engines, rough road, a jet, a
// propeller and a few effects at once) in device-sized blocks, as a share of one
// core, with the allocations the mixing makes.
//   audio_bench [--content DIR]

#include "bench/AllocationCounter.h"
#include "bench/Figures.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "game/flow/GameSounds.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = FENNEL_SOURCE_DIR "/content";
    // Stops one short so that a value follows the flag; a trailing --content is ignored, and the
    // last of several wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--content") content = argv[i + 1];
    }
    std::map<std::string, std::shared_ptr<const Engine::AudioClip>> clips;
    const Clock::time_point loadStart = Clock::now();
    // kClips ends with a null pointer, which stops the loop.
    for (const char* const* c = Fennel::GameSounds::kClips; *c; ++c) {
        std::string error;
        auto clip = Engine::AudioClip::LoadWav(content + "/sounds/" + *c + ".wav", error);
        if (!clip) {
            std::fprintf(stderr, "audio_bench: sounds/%s.wav: %s\n", *c, error.c_str());
            return 1;
        }
        clips[*c] = std::move(clip);
    }
    const double loadMs = Seconds(loadStart, Clock::now()) * 1000.0;

    Engine::Mixer mixer;
    Engine::SoundParams loop;
    // Looping keeps these voices sounding for the whole run, so the load stays steady.
    loop.loop = true;
    Engine::SoundParams music = loop;
    music.bus = Engine::AudioBus::Music;
    mixer.Play(clips["music_race"], music);
    // The engine is listed twice to get two voices from one shared clip.
    for (const char* name : {"engine", "engine", "rough", "jet", "propeller"}) {
        Engine::SoundParams p = loop;
        p.pitch = 1.3f;
        p.followsTimeScale = true;
        mixer.Play(clips[name], p);
    }
    constexpr int kBlock = 512;
    constexpr double kAudioSeconds = 60.0;
    std::vector<float> block(kBlock);
    // The simulated minute in whole blocks, rounded down; a rate of 48000, for instance, would
    // give 5625.
    const int blocks = int(kAudioSeconds * Engine::Mixer::kRate / kBlock);
    // Read after the long voices have started and the block is allocated, so only what happens
    // from the loop on is counted.
    const uint64_t allocationsBefore = Fennel::Bench::AllocationCount();
    const Clock::time_point mixStart = Clock::now();
    for (int b = 0; b < blocks; ++b) {
        // New effects start at block 0 and every 40th after it, so the cost of Play falls inside
        // the measurement. The names must be among kClips: indexing the map with an unknown one
        // would insert a null clip.
        if (b % 40 == 0) {
            mixer.Play(clips["snap"], {});
            mixer.Play(clips["pickup"], {});
            mixer.Play(clips["crash"], {});
        }
        mixer.Mix(block.data(), kBlock);
    }
    const double mixSeconds = Seconds(mixStart, Clock::now());
    const uint64_t allocations = Fennel::Bench::AllocationCount() - allocationsBefore;
    // Mixing time over playing time: 0.6 s spent on 60 s of sound is 1 %.
    const double share = mixSeconds / kAudioSeconds * 100.0;
    Fennel::Bench::ReportFigure("Sound mixing while racing (one core)", Fennel::Bench::Format(share, 3, " %"),
                                "< 2 %", share < 2.0);
    Fennel::Bench::ReportFigure("Sound mixing allocations", std::to_string(allocations), "0",
                                allocations == 0);
    Fennel::Bench::ReportFigure("Reading every sound", Fennel::Bench::Format(loadMs, 2, " ms"), "< 10 ms",
                                loadMs < 10.0);
    return 0;
}
