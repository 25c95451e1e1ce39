#pragma once
// A 64-bit hash built up from the values a frame is drawn from, to tell a frame
// that would draw the same picture as the last one. Only plain values go in, each
// field on its own, so that padding bytes never count. Internal to engine/render.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Engine {

class Fingerprint {
public:
    void Add(uint64_t v) {
        // A multiply-rotate mix per word: cheap, and every input bit reaches every output bit.
        h_ ^= v * 0x9E3779B97F4A7C15ull;
        h_ = ((h_ << 29) | (h_ >> 35)) * 0xBF58476D1CE4E5B9ull;
    }
    void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
    void Add(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    // Arrays of a type made of 4-byte floats or integers only (so no padding):
    // the callers check the sizes.
    template <class T>
    void AddArray(const std::vector<T>& items) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0 && alignof(T) == 4);
        AddBytes(items.data(), items.size() * sizeof(T));
    }
    void AddFloats(const float* v, size_t n) { AddBytes(v, n * sizeof(float)); }
    uint64_t Value() const { return h_; }

private:
    void AddBytes(const void* data, size_t bytes) {
        Add(static_cast<uint64_t>(bytes));
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Add(w);
        }
        if (i < bytes) {
            uint64_t w = 0;
            std::memcpy(&w, p + i, bytes - i);
            Add(w);
        }
    }

    uint64_t h_ = 0x243F6A8885A308D3ull;
};

}  // namespace Engine
