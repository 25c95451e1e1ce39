#pragma once
// A sound in memory: mono samples from -1 to 1 at their own rate, read from a
// 16-bit PCM WAV file (stereo files are mixed down).

#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct AudioClip {
    std::vector<float> samples;
    int rate = 22050;  // samples per second

    double Seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }

    // The clip in a WAV file's bytes; null with `error` saying what is wrong.
    static std::shared_ptr<AudioClip> FromWav(const std::vector<unsigned char>& bytes, std::string& error);
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error);
    // 16-bit PCM WAV bytes of mono samples (clamped to -1..1).
    static std::vector<unsigned char> ToWav(const std::vector<float>& samples, int rate);
};

}  // namespace Engine
