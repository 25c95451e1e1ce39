#pragma once
// The platform's social / app-event SDK. This local back end appends each app
// activation, with a timestamp, to the table "app_activations" of the player's
// store database, which holds at most the newest KeptAppActivations rows (and
// at least the newest KeptAppActivations - 64 once it is full).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class SocialSdk {
public:
    static constexpr int64_t KeptAppActivations = 1000;

    static SocialSdk& Get();

    bool IsInitialized() const { return initialized_; }
    // Initialises, then calls `onInitComplete`.
    void Init(const std::function<void()>& onInitComplete);
    void LogAppActivation();

    void Reset() { initialized_ = false; }

private:
    bool initialized_ = false;
};

// Timestamps of "app_activations", oldest first.
std::vector<std::string> ReadAppActivations();

}  // namespace Engine
