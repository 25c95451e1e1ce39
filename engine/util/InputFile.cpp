/*
 * Reads a whole file into a string under a size limit and turns each refusal into a message for
 * the caller. ReadInputFile opens the file first and then inspects the descriptor it holds, so the
 * checks of kind and size apply to the same file that is read. The size is tested twice, once from
 * the file's metadata and again as the bytes arrive. Whenever it returns false, `bytes` is empty.
 */
#include "engine/util/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// The unique_ptr owns a heap int holding the descriptor, so each return path closes it. After a
// failed open that int is negative and is deleted without a close.
struct FdCloser {
    void operator()(const int* fd) const {
        if (*fd >= 0) ::close(*fd);
        delete fd;
    }
};

}  // namespace

std::string ByteCount(size_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    char text[32];
    if (bytes < (size_t(1) << 20)) {
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    return text;
}

bool ReadInputFile(const std::filesystem::path& file, size_t maxBytes, std::string& bytes,
                   std::string& error) {
    bytes.clear();
    // Opened without blocking, so a pipe with no writer cannot stall the open.
    std::unique_ptr<int, FdCloser> fd(new int(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)));
    if (*fd < 0) {
        error = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    if (::fstat(*fd, &info) != 0) {
        error = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string("the file is not a regular file (") + KindOf(info.st_mode) + ")";
        return false;
    }
    // A file of exactly maxBytes passes, here and in the loop below.
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        error = "the file is " + ByteCount(static_cast<size_t>(info.st_size)) + "; at most " +
                ByteCount(maxBytes) + " is read";
        return false;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = ::read(*fd, chunk, sizeof chunk);
        // A signal can interrupt a read before it delivers anything; that is a retry, not an
        // error.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("the file cannot be read (") + std::strerror(errno) + ")";
            bytes.clear();
            return false;
        }
        // End of file is the one successful exit, and an empty file reaches it with `bytes` empty.
        if (n == 0) return true;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            error = "the file is larger than " + ByteCount(maxBytes) + "; at most that is read";
            bytes.clear();
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace Engine
