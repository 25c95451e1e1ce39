#pragma once
// The game's sound: one Mixer, fed to the platform's audio device (SDL's) when
// there is one, or mixed in step with the frames and kept for a WAV file
// (--audio-out, tests: the same output whatever the machine). Without either it
// stays silent and cheap. The game thread changes the mix only under the
// device's lock, for as long as a copy takes; the device's callback mixes into
// memory made when the device opened.

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Audio {
public:
    struct Options {
        bool device = false;  // play through the platform's audio output
        bool record = false;  // mix in step with frames (Advance) and keep the output
    };
    // A device asked for opens at the second Update (once the first frame is on
    // the screen: probing the platform's audio takes a while); when none opens
    // there is a warning and the game plays on silent.
    static bool Open(const Options& options);
    // Once a frame: opens a device asked for.
    static void Update();
    static void Close();
    static bool IsOpen();

    // content/sounds/NAME.wav, read once; null (with a warning the first time) when it cannot be.
    static std::shared_ptr<const AudioClip> Clip(const std::string& name);
    // The clips named, read now (at start-up, so no frame waits for a file later);
    // nothing when the sound goes nowhere.
    static void Preload(const std::vector<std::string>& names);

    static Voice Play(const std::string& clip, const SoundParams& params);
    static bool Playing(Voice v);
    static void SetVolume(Voice v, float volume);
    static void SetPitch(Voice v, float pitch);
    static void Stop(Voice v, float fadeOut = 0.03f);
    static void SetBusVolume(AudioBus bus, float volume);
    static void Duck(AudioBus bus, float depth, float hold, float release);
    static void SetTimeScale(float scale);
    static void SetPaused(bool paused);

    // Record mode: mixes `seconds` more of output (what a device would have played meanwhile).
    static void Advance(double seconds);
    // What record mode has mixed so far, at Mixer::kRate.
    static const std::vector<float>& Recorded();
    static bool WriteRecording(const std::string& path, std::string& error);

    // For tests: the mixer itself (under no lock: only without a device).
    static Mixer& MixerForTests();
};

}  // namespace Engine
