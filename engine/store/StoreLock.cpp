/*
 * Takes an exclusive flock on a lock file by polling until a deadline, and holds it by keeping the
 * descriptor open in fd_. The winner writes its process id into the file, and an opener that gives
 * up reads it back to name the holder. fd_ is set only once the lock is won.
 */
#include "engine/store/StoreLock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

void WriteHolder(int fd) {
    std::string text = std::to_string(::getpid()) + "\n";
    // Only for the message of a refused run: the lock holds whether or not this lands.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

std::string DescribeHolder(int fd) {
    // The zeroed spare byte keeps the text terminated for strtol. An empty file, as between a
    // winner's flock and its write, yields pid 0 and so "another process".
    char buffer[32] = {};
    ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    long pid = n > 0 ? std::strtol(buffer, nullptr, 10) : 0;
    if (pid <= 0) return "another process";
    if (pid == ::getpid()) return "this process (" + std::to_string(pid) + ")";
    return "process " + std::to_string(pid);
}

bool LocksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

}  // namespace

StoreLock::Result StoreLock::Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait,
                                     std::string& detail) {
    // flock treats two opens of one file as rivals even within a process, so an old descriptor
    // kept here would make this object wait on itself.
    Release();
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        detail = "cannot open its lock file " + lockFile.string() + ": " + std::strerror(errno);
        return Result::Failed;
    }
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            WriteHolder(fd_);
            return Result::Held;
        }
        // Saved at once, since later calls may overwrite errno.
        int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            detail = std::string("cannot lock ") + lockFile.string() + ": " + std::strerror(error);
            ::close(fd);
            return LocksUnsupported(error) ? Result::Unsupported : Result::Failed;
        }
        // Tested after an attempt, so even a zero wait tries once.
        if (std::chrono::steady_clock::now() >= giveUp) {
            detail = DescribeHolder(fd);
            ::close(fd);
            return Result::Busy;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

void StoreLock::Release() {
    if (fd_ < 0) return;
    // Closing drops the lock; the file stays, as removing it would race with the next opener.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace Engine
