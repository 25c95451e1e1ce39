/*
 * Converts between WAV bytes and float samples. FromWav walks the chunks for the format and the
 * data, then brings mono or stereo input down to one channel; LoadWav reads a whole file and
 * passes it on. Both return null with a reason in error when they fail. ToWav writes a 44-byte
 * header followed by mono 16-bit samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace Engine {
namespace {

// WAV numbers are little-endian, and building them from single bytes works on any machine: 10 27
// 00 00 in hex gives 0x2710, or 10000.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((v >> (8 * i)) & 0xff);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}
void Put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(v & 0xff);
    out.push_back(v >> 8);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::vector<unsigned char>& b, std::string& error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return nullptr;
    }
    int channels = 0, bits = 0, rate = 0;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    // The condition guarantees a full 8-byte chunk header; fewer bytes than that at the end are
    // ignored.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = U32(&b[at + 4]);
        const size_t body = at + 8;
        // body is at most b.size(), so the subtraction cannot wrap, whereas body + size could
        // where size_t has 32 bits.
        if (size > b.size() - body) {
            error = "a chunk runs past the end of the file";
            return nullptr;
        }
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            if (U16(&b[body]) != 1) {
                error = "only uncompressed PCM is read";
                return nullptr;
            }
            channels = U16(&b[body + 2]);
            // A rate beyond the range of int turns negative here and is refused after the loop.
            rate = int(U32(&b[body + 4]));
            bits = U16(&b[body + 14]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            dataBytes = size;
        }
        // Chunks are padded to an even length and size leaves the pad byte out: a size of 5 moves
        // at on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    if (bits != 16 || channels < 1 || channels > 2 || rate <= 0 || !data) {
        error = "expected 16-bit PCM, mono or stereo, with a data chunk";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->rate = rate;
    // An incomplete last frame is dropped: 10 bytes of stereo give 2 frames.
    const size_t frames = dataBytes / (2 * size_t(channels));
    clip->samples.resize(frames);
    // Dividing by the channel count as well turns the sum into an average: stereo 16384 and 0 give
    // 16384 / 65536 = 0.25.
    const float scale = 1.0f / (32768.0f * float(channels));
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += int16_t(U16(data + 2 * (i * size_t(channels) + size_t(c))));
        clip->samples[i] = float(sum) * scale;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // An empty file gives no bytes, and FromWav then refuses it as too short.
    std::vector<unsigned char> bytes(size > 0 ? size_t(size) : 0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
        error = "cannot read it";
        return nullptr;
    }
    return FromWav(bytes, error);
}

std::vector<unsigned char> AudioClip::ToWav(const std::vector<float>& samples, int rate) {
    std::vector<unsigned char> out;
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, uint32_t(rate));
    // Bytes per second, followed by bytes per frame and bits per sample; one 16-bit channel takes
    // 2 bytes a frame.
    Put32(out, uint32_t(rate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    // Clamping keeps loud samples from wrapping round: 1.5 is written as 32767. FromWav divides by
    // 32768, so a sample of 1 reads back just below 1.
    for (float s : samples)
        Put16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
    return out;
}

}  // namespace Engine
