#pragma once
// Reading a file that came from outside the program (scene data, a script, a
// font): only regular files, and only up to a stated size, so a device, a pipe
// or a huge file gives a message instead of a read without end.

#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine {

// Scene data, scripts and sprite descriptions: far above the largest shipped file.
inline constexpr size_t kMaxTextFileBytes = size_t(16) << 20;
// Fonts and pictures.
inline constexpr size_t kMaxBinaryFileBytes = size_t(64) << 20;

// False, with `error` saying why ("the file is not a regular file (a directory)",
// "the file is 20.0 MiB; at most 16.0 MiB is read", "the file cannot be read
// (...)"), when the file cannot be taken whole. The error does not name the
// file: callers do.
[[nodiscard]] bool ReadInputFile(const std::filesystem::path& file, size_t maxBytes, std::string& bytes,
                                 std::string& error);

// A number of bytes as people read it: "512 bytes", "20.0 MiB".
std::string ByteCount(size_t bytes);

}  // namespace Engine
