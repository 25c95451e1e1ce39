#pragma once
// Records every raise of the game's channels, in order, with its arguments and
// the game time, for the reports of scripted runs. It listens first on every
// channel (one listener for each of GameEvent::ForEachChannel), so a raise is
// recorded before the raises its listeners make.

#include "engine/math/Math.h"

#include "engine/util/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace Fennel {
class Block2D;
class Car;
}  // namespace Fennel

namespace Fennel::App {

class ChannelRecorder {
public:
    struct Raise {
        double time;  // scaled game seconds since the session began
        std::string channel;
        Engine::Json args;
    };

    ChannelRecorder();
    ~ChannelRecorder();
    ChannelRecorder(const ChannelRecorder&) = delete;
    ChannelRecorder& operator=(const ChannelRecorder&) = delete;

    // Listeners added after ours (the systems, made in the first frame, and those
    // added at each level load) would be called before it: this puts ours back in
    // front. Call once per frame.
    void KeepFirst();

    const std::vector<Raise>& Raises() const { return raises_; }
    // The time of the first raise of `channel` at or after `from`, or a negative value.
    double TimeOf(const std::string& channel, double from = 0.0) const;
    size_t Count(const std::string& channel) const;
    Engine::Json ToJson() const;

    // The last state SetUI was raised with ("None" before any).
    const std::string& LastUiState() const { return lastUi_; }

    // One raise, with its arguments as the report writes them.
    void Record(const char* channel, Engine::Json args);

    // The listener on one channel (see the .cpp); made for each of GameEvent's channels.
    struct Tap {
        virtual ~Tap() = default;
        virtual void Subscribe(bool on) = 0;
    };

private:
    void Subscribe(bool subscribe);

    std::vector<std::unique_ptr<Tap>> taps_;
    std::vector<Raise> raises_;
    std::string lastUi_ = "None";
};

// Names for reports: "PlayerCar", "Wheel#3", [x, y, z].
Engine::Json CarName(const Car* car);
Engine::Json BlockName(const Block2D* block);
Engine::Json VecJson(Engine::Vec3 v);

}  // namespace Fennel::App
