#pragma once
// An advisory lock on a small file beside a store, held for as long as the store
// is open, so that two runs of the game never write the same progress. The kernel
// drops the lock when its holder ends, however it ends: a killed run never blocks
// the next one. The holder writes its process id into the file so a refused run
// can say who holds it.

#include <chrono>
#include <filesystem>
#include <string>

namespace Engine {

class StoreLock {
public:
    enum class Result {
        Held,         // this object holds the lock now
        Busy,         // someone else held it for the whole wait
        Failed,       // the lock file cannot be made or opened
        Unsupported,  // the file system keeps no such locks; nothing is held
    };

    StoreLock() = default;
    ~StoreLock() { Release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Tries for up to `wait`. On Busy, `detail` names the holder ("process 1234");
    // on Failed or Unsupported, it says why.
    Result Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait,
                   std::string& detail);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace Engine
