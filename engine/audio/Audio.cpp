/*
 * Plays named clips through one Mixer, whose output goes either to an SDL device or to a recording
 * buffer. Open only notes the choice; Update later opens the device and loads the clips that
 * Preload queued, while in record mode Advance pulls the samples. SDL runs Callback on its own
 * thread, so playing a clip or changing a voice or bus happens under Lock.
 */
#include "engine/audio/Audio.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"
#include "engine/sdl/SdlLibrary.h"
#include "engine/util/Context.h"

#include <cmath>
#include <fstream>
#include <map>

namespace Engine {
namespace {

constexpr int kDeviceBlock = 512;  // samples per device callback

struct State {
    Mixer mixer;
    bool open = false;
    bool record = false;
    SDL_AudioDeviceID device = 0;
    std::vector<float> scratch;  // the callback's, made when the device opens
    std::vector<float> recorded;
    double owed = 0.0;  // samples of record mode not mixed yet
    // A device is opened a frame after the game starts, off the way to its first
    // picture (probing the platform's audio takes a while); the clips asked for
    // before then are read as it opens.
    bool devicePending = false;
    int framesBeforeDevice = 0;
    std::vector<std::string> preload;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::map<std::string, bool> missing;

    ~State() { CloseDevice(); }
    // The device is closed before its subsystem is quit. Resetting device makes a second call,
    // such as the destructor's after Close, do nothing.
    void CloseDevice() {
        if (device != 0) {
            Sdl().CloseAudioDevice(device);
            device = 0;
            Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};

State& S() {
    return Context::Get<State>();
}

// Holds the device's lock (the callback's) while the game changes the mix.
class Lock {
public:
    // The id is copied so that the destructor unlocks the same device. With no device open there
    // is no callback to keep out, and both steps are skipped.
    Lock() : device_(S().device) {
        if (device_ != 0) Sdl().LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_ != 0) Sdl().UnlockAudioDevice(device_);
    }
    // A copy would unlock the device a second time.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

void Callback(void* user, Uint8* stream, int bytes) {
    State& s = *static_cast<State*>(user);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int left = bytes / int(sizeof(int16_t));
    while (left > 0) {
        // A request larger than scratch is filled in pieces: scratch holds 2048 samples, so 5000
        // are mixed as 2048, 2048 and 904.
        const int n = std::min(left, int(s.scratch.size()));
        s.mixer.Mix(s.scratch.data(), n);
        for (int i = 0; i < n; ++i)
            out[i] = int16_t(std::lround(s.scratch[size_t(i)] * 32767.0f));
        out += n;
        left -= n;
    }
}

bool OpenDevice(State& s) {
    std::string error;
    if (LoadSdl(error) == nullptr) {
        Log::Warning("no sound: " + error);
        return false;
    }
    if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: ") + Sdl().GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceBlock;
    want.callback = &Callback;
    want.userdata = &s;
    // Must have its size before the callback can run, because Callback takes its step from
    // scratch.size() and would never finish with a size of 0.
    s.scratch.assign(kDeviceBlock * 4, 0.0f);
    SDL_AudioSpec have{};
    s.device = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
    if (s.device == 0) {
        Log::Warning(std::string("no sound: ") + Sdl().GetError());
        // Undoes InitSubSystem here, since CloseDevice skips it while device is 0.
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused; the callback starts with this call.
    Sdl().PauseAudioDevice(s.device, 0);
    return true;
}

}  // namespace

bool Audio::Open(const Options& options) {
    State& s = S();
    // Ends the old device and its voices before the new options apply. Clips already loaded are
    // kept.
    if (s.open) Close();
    s.open = true;
    s.record = options.record;
    s.recorded.clear();
    s.owed = 0.0;
    // Recording wins when both are asked for, so Callback and Advance do not both draw from the
    // mixer.
    s.devicePending = options.device && !options.record;
    s.framesBeforeDevice = 2;  // the first frame is on the screen before the device is probed
    return true;
}

void Audio::Close() {
    State& s = S();
    // Closing the device first ends the callback, so StopAll needs no lock.
    s.CloseDevice();
    s.mixer.StopAll();
    s.open = false;
}

bool Audio::IsOpen() {
    return S().open;
}

std::shared_ptr<const AudioClip> Audio::Clip(const std::string& name) {
    State& s = S();
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    // A name that failed is refused from then on, so it costs one warning and one attempt to read,
    // even if the file turns up later.
    if (s.missing.count(name)) return nullptr;
    std::string error;
    const std::filesystem::path file =
        TemplateLibrary::Global().InsideContent("sounds/" + name + ".wav", error);
    // An empty path counts as a failed load and ends in the same warning.
    std::shared_ptr<AudioClip> clip = file.empty() ? nullptr : AudioClip::LoadWav(file.string(), error);
    if (!clip) {
        Log::Warning("sound 'sounds/" + name + ".wav' is not played: " + error);
        s.missing[name] = true;
        return nullptr;
    }
    return s.clips[name] = std::move(clip);
}

void Audio::Preload(const std::vector<std::string>& names) {
    State& s = S();
    // Whether there will be sound is not known yet, so the names wait until Update has opened the
    // device.
    if (s.devicePending) {
        s.preload.insert(s.preload.end(), names.begin(), names.end());
        return;
    }
    if (!s.open || (s.device == 0 && !s.record)) return;  // silent: nothing will be played
    for (const std::string& n : names)
        Clip(n);
}

void Audio::Update() {
    State& s = S();
    // The count starts at 2: the first call lowers it to 1 and returns, the second reaches 0 and
    // goes on. It moves only while a device is pending.
    if (!s.devicePending || --s.framesBeforeDevice > 0) return;
    // Cleared before the attempt, so a device that fails to open is not tried again every frame.
    s.devicePending = false;
    if (!OpenDevice(s)) return;
    for (const std::string& n : s.preload)
        Clip(n);
    s.preload.clear();
}

Voice Audio::Play(const std::string& clip, const SoundParams& params) {
    State& s = S();
    if (!s.open || (s.device == 0 && !s.record)) return {};
    // Fetched before the lock is taken, so reading a file does not hold up the device's callback.
    std::shared_ptr<const AudioClip> c = Clip(clip);
    Lock lock;
    return s.mixer.Play(std::move(c), params);
}

bool Audio::Playing(Voice v) {
    Lock lock;
    return S().mixer.Playing(v);
}

void Audio::SetVolume(Voice v, float volume) {
    Lock lock;
    S().mixer.SetVolume(v, volume);
}

void Audio::SetPitch(Voice v, float pitch) {
    Lock lock;
    S().mixer.SetPitch(v, pitch);
}

void Audio::Stop(Voice v, float fadeOut) {
    Lock lock;
    S().mixer.Stop(v, fadeOut);
}

void Audio::SetBusVolume(AudioBus bus, float volume) {
    Lock lock;
    S().mixer.SetBusVolume(bus, volume);
}

void Audio::Duck(AudioBus bus, float depth, float hold, float release) {
    Lock lock;
    S().mixer.Duck(bus, depth, hold, release);
}

void Audio::SetTimeScale(float scale) {
    Lock lock;
    S().mixer.SetTimeScale(scale);
}

void Audio::SetPaused(bool paused) {
    State& s = S();
    if (s.mixer.Paused() == paused) return;
    Lock lock;
    s.mixer.SetPaused(paused);
}

void Audio::Advance(double seconds) {
    State& s = S();
    // Written as a negated comparison so that NaN is turned away too.
    if (!s.record || !(seconds > 0.0)) return;
    s.owed += seconds * Mixer::kRate;
    // Only whole samples are mixed and the fraction is carried over, so short frames lose nothing:
    // with 100.75 owed, 100 are mixed and 0.75 stays for the next call.
    const auto n = static_cast<size_t>(s.owed);
    s.owed -= double(n);
    // The old size marks where the new samples go. The data pointer is read after the resize,
    // which may move the buffer.
    const size_t at = s.recorded.size();
    s.recorded.resize(at + n);
    s.mixer.Mix(s.recorded.data() + at, int(n));
}

const std::vector<float>& Audio::Recorded() {
    return S().recorded;
}

bool Audio::WriteRecording(const std::string& path, std::string& error) {
    const std::vector<unsigned char> bytes = AudioClip::ToWav(S().recorded, Mixer::kRate);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays failed, so this test covers that case as well.
    if (!out) {
        error = "cannot write it";
        return false;
    }
    return true;
}

Mixer& Audio::MixerForTests() {
    return S().mixer;
}

}  // namespace Engine
