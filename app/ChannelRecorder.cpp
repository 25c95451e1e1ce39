/*
 * Turns raises on the event channels into a timed list that scripted runs can search or print. The
 * constructor wraps what ForEachChannel yields in taps and subscribes them; a raise then reaches a
 * tap's On, which converts the arguments through the Describe overloads and passes them to Record.
 * TimeOf, Count and ToJson read the resulting list, which grows for as long as the recorder lives.
 */
#include "app/ChannelRecorder.h"

#include "core/Singleton.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/PickupBlock.h"
#include "game/flow/UIState.h"
#include "kit/VibrationType.h"

#include <cmath>

namespace Fennel::App {
namespace {

using Engine::Json;

// Rounds to the nearest multiple of `step`, so small float differences don't show in reports:
// 1.23456 with step 1e-3 becomes 1235 steps, or 1.235.
double Round(double v, double step) {
    return std::round(v / step) * step;
}

// A value with no entry in the enum's table comes out as its number, so a report still tells such
// values apart.
template <class E>
std::string EnumName(E value) {
    for (const Engine::EnumEntry& e : Engine::EnumNames<E>::entries) {
        if (e.value == static_cast<int32_t>(value)) return e.name;
    }
    return std::to_string(static_cast<int32_t>(value));
}

const char* VibrationName(CommonFennelHC::VibrationType t) {
    switch (t) {
        case CommonFennelHC::VibrationType::Tiny:
            return "Tiny";
        case CommonFennelHC::VibrationType::Light:
            return "Light";
        case CommonFennelHC::VibrationType::Medium:
            return "Medium";
        case CommonFennelHC::VibrationType::Success:
            return "Success";
    }
    return "?";
}

}  // namespace

Json CarName(const Car* car) {
    return car ? Json(car->Object().Name()) : Json(nullptr);
}

Json BlockName(const Block2D* block) {
    return block ? Json(block->Object().Name() + "#" + std::to_string(block->ID)) : Json(nullptr);
}

Json VecJson(Engine::Vec3 v) {
    return Json::array({Round(v.x, 1e-3), Round(v.y, 1e-3), Round(v.z, 1e-3)});
}

namespace {

// An argument of a raise as the report writes it.
Json Describe(Block2D* b) {
    return BlockName(b);
}
Json Describe(Car* c) {
    return CarName(c);
}
Json Describe(PickupBlock* p) {
    return p ? Json(p->Object().Name()) : Json(nullptr);
}
Json Describe(Engine::Vec3 v) {
    return VecJson(v);
}
Json Describe(Engine::Vec2i i) {
    return Json::array({i.x, i.y});
}
// An unrelated pointer type converts to bool and would land here, so a new kind of pointer
// argument needs a Describe of its own.
Json Describe(bool b) {
    return b;
}
Json Describe(float f) {
    return Round(f, 1e-4);
}
Json Describe(BlockState s) {
    return EnumName(s);
}
Json Describe(UIState s) {
    return EnumName(s);
}
Json Describe(CommonFennelHC::VibrationType t) {
    return VibrationName(t);
}
Json Describe(const Engine::Collision& c) {
    return c.object ? Json(c.object->Name()) : Json(nullptr);
}

template <class... Args>
struct ChannelTap final : ChannelRecorder::Tap {
    ChannelTap(ChannelRecorder& r, const char* n, Communicator<Args...>& c)
        : recorder(r), name(n), channel(c) {}
    void On(Args... args) { recorder.Record(name, Json::array({Describe(args)...})); }
    void Subscribe(bool on) override {
        if (on) {
            channel.template AddListener<&ChannelTap::On>(this);
        } else {
            channel.template RemoveListener<&ChannelTap::On>(this);
        }
    }
    ChannelRecorder& recorder;
    // Not copied: the name must outlive the tap.
    const char* name;
    Communicator<Args...>& channel;
};

template <class... Args>
std::unique_ptr<ChannelRecorder::Tap> MakeTap(ChannelRecorder& r, const char* name,
                                              Communicator<Args...>& c) {
    return std::make_unique<ChannelTap<Args...>>(r, name, c);
}

}  // namespace

ChannelRecorder::ChannelRecorder() {
    // Taps are held by pointer, so their addresses, which the channels keep as listeners, stay the
    // same while the vector grows.
    Singleton::Events().ForEachChannel(
        [this](const char* name, auto& channel) { taps_.push_back(MakeTap(*this, name, channel)); });
    Subscribe(true);
}

ChannelRecorder::~ChannelRecorder() {
    // The channels are reached through the singleton, so listeners come off while it still exists.
    // They point at the taps, which are freed right after this.
    if (Singleton::Instance()) Subscribe(false);
}

void ChannelRecorder::KeepFirst() {
    // Systems are made, and some listeners added, after the recorder: moving ours to
    // the end of every list makes them the first called again.
    Subscribe(false);
    Subscribe(true);
}

void ChannelRecorder::Subscribe(bool on) {
    for (const auto& tap : taps_)
        tap->Subscribe(on);
}

void ChannelRecorder::Record(const char* channel, Json args) {
    // The UI state is read before `args` is moved into the list on the next line.
    if (std::string_view(channel) == "SetUI" && !args.empty()) lastUi_ = args[0].get<std::string>();
    raises_.push_back({Round(Engine::Time::ScaledTime(), 1e-4), channel, std::move(args)});
}

// `from` is compared with times already rounded to 1e-4: a raise at 2.00004 is stored as 2.0 and
// is not found from 2.00001.
double ChannelRecorder::TimeOf(const std::string& channel, double from) const {
    for (const Raise& r : raises_) {
        if (r.channel == channel && r.time >= from) return r.time;
    }
    return -1.0;
}

size_t ChannelRecorder::Count(const std::string& channel) const {
    size_t n = 0;
    for (const Raise& r : raises_)
        n += r.channel == channel ? 1 : 0;
    return n;
}

Json ChannelRecorder::ToJson() const {
    Json list = Json::array();
    for (const Raise& r : raises_)
        list.push_back({{"t", r.time}, {"channel", r.channel}, {"args", r.args}});
    return list;
}

}  // namespace Fennel::App
