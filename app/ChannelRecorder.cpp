#include "app/ChannelRecorder.h"

#include "core/Singleton.h"
#include "engine/physics/Collision.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/assembly/Block2D.h"
#include "game/assembly/PickupBlock.h"
#include "game/car/Car.h"
#include "game/flow/UIState.h"
#include "kit/VibrationType.h"

#include <cmath>

namespace Fennel::App {
namespace {

using Json = nlohmann::ordered_json;

double Round(double v, double step) { return std::round(v / step) * step; }

template <class E>
std::string EnumName(E value) {
    for (const Engine::EnumEntry& e : Engine::EnumNames<E>::entries) {
        if (e.value == static_cast<int32_t>(value)) return e.name;
    }
    return std::to_string(static_cast<int32_t>(value));
}

const char* VibrationName(CommonFennelHC::VibrationType t) {
    switch (t) {
        case CommonFennelHC::VibrationType::Tiny: return "Tiny";
        case CommonFennelHC::VibrationType::Light: return "Light";
        case CommonFennelHC::VibrationType::Medium: return "Medium";
        case CommonFennelHC::VibrationType::Success: return "Success";
    }
    return "?";
}

}  // namespace

Json CarName(const Car* car) { return car ? Json(car->Object().Name()) : Json(nullptr); }

Json BlockName(const Block2D* block) {
    return block ? Json(block->Object().Name() + "#" + std::to_string(block->ID)) : Json(nullptr);
}

Json VecJson(Engine::Vec3 v) { return Json::array({Round(v.x, 1e-3), Round(v.y, 1e-3), Round(v.z, 1e-3)}); }

ChannelRecorder::ChannelRecorder() { Subscribe(true); }
ChannelRecorder::~ChannelRecorder() {
    if (Singleton::Instance()) Subscribe(false);
}

void ChannelRecorder::KeepFirst() {
    // Systems are made, and some listeners added, after the recorder: moving ours to
    // the end of every list makes them the first called again.
    Subscribe(false);
    Subscribe(true);
}

void ChannelRecorder::Subscribe(bool on) {
    GameEvent& e = Singleton::Events();
    auto bind = [on](auto& channel, auto listener) {
        if (on) {
            channel.AddListener(listener);
        } else {
            channel.RemoveListener(listener);
        }
    };
    using R = ChannelRecorder;
    bind(e.LoadSaveData, Communicator<>::Listener::Bind<&R::LoadSaveData>(this));
    bind(e.Save, Communicator<>::Listener::Bind<&R::Save>(this));
    bind(e.BootMainScene, Communicator<>::Listener::Bind<&R::BootMainScene>(this));
    bind(e.OnLevelLoaded, Communicator<>::Listener::Bind<&R::OnLevelLoaded>(this));
    bind(e.OnGrabBlockInput, decltype(e.OnGrabBlockInput)::Listener::Bind<&R::OnGrabBlockInput>(this));
    bind(e.OnDragBlockInput, decltype(e.OnDragBlockInput)::Listener::Bind<&R::OnDragBlockInput>(this));
    bind(e.OnReleaseBlockInput, decltype(e.OnReleaseBlockInput)::Listener::Bind<&R::OnReleaseBlockInput>(this));
    bind(e.OnStartButtonClicked, Communicator<>::Listener::Bind<&R::OnStartButtonClicked>(this));
    bind(e.OnRetryButtonClicked, Communicator<>::Listener::Bind<&R::OnRetryButtonClicked>(this));
    bind(e.OnNextButtonClicked, Communicator<>::Listener::Bind<&R::OnNextButtonClicked>(this));
    bind(e.OnBlockPlaced, decltype(e.OnBlockPlaced)::Listener::Bind<&R::OnBlockPlaced>(this));
    bind(e.OnBlockReturned, decltype(e.OnBlockReturned)::Listener::Bind<&R::OnBlockReturned>(this));
    bind(e.OnBlockAdded, decltype(e.OnBlockAdded)::Listener::Bind<&R::OnBlockAdded>(this));
    bind(e.OnBlockRemoved, decltype(e.OnBlockRemoved)::Listener::Bind<&R::OnBlockRemoved>(this));
    bind(e.SetBlockState, decltype(e.SetBlockState)::Listener::Bind<&R::SetBlockState>(this));
    bind(e.SetEnableBlockOutline, decltype(e.SetEnableBlockOutline)::Listener::Bind<&R::SetEnableBlockOutline>(this));
    bind(e.ReturnBlockToStock, decltype(e.ReturnBlockToStock)::Listener::Bind<&R::ReturnBlockToStock>(this));
    bind(e.DestroyBlock, decltype(e.DestroyBlock)::Listener::Bind<&R::DestroyBlock>(this));
    bind(e.RaceStart, Communicator<>::Listener::Bind<&R::RaceStart>(this));
    bind(e.RaceEnd, Communicator<>::Listener::Bind<&R::RaceEnd>(this));
    bind(e.OnHitGoalLine, decltype(e.OnHitGoalLine)::Listener::Bind<&R::OnHitGoalLine>(this));
    bind(e.OnPickUpBlock, decltype(e.OnPickUpBlock)::Listener::Bind<&R::OnPickUpBlock>(this));
    bind(e.OnNewBlockAddedToStock, decltype(e.OnNewBlockAddedToStock)::Listener::Bind<&R::OnNewBlockAddedToStock>(this));
    bind(e.OnCarHitCrashArea, decltype(e.OnCarHitCrashArea)::Listener::Bind<&R::OnCarHitCrashArea>(this));
    bind(e.OnCarHitGround, decltype(e.OnCarHitGround)::Listener::Bind<&R::OnCarHitGround>(this));
    bind(e.SetUI, decltype(e.SetUI)::Listener::Bind<&R::SetUI>(this));
    bind(e.SetTutorialUIActive, decltype(e.SetTutorialUIActive)::Listener::Bind<&R::SetTutorialUIActive>(this));
    bind(e.PlaySpawnEffect, decltype(e.PlaySpawnEffect)::Listener::Bind<&R::PlaySpawnEffect>(this));
    bind(e.Vibrate, decltype(e.Vibrate)::Listener::Bind<&R::Vibrate>(this));
}

void ChannelRecorder::Add(const char* channel, Json args) {
    raises_.push_back({Round(Engine::Time::ScaledTime(), 1e-4), channel, std::move(args)});
}

double ChannelRecorder::TimeOf(const std::string& channel, double from) const {
    for (const Raise& r : raises_) {
        if (r.channel == channel && r.time >= from) return r.time;
    }
    return -1.0;
}

size_t ChannelRecorder::Count(const std::string& channel) const {
    size_t n = 0;
    for (const Raise& r : raises_) n += r.channel == channel ? 1 : 0;
    return n;
}

Json ChannelRecorder::ToJson() const {
    Json list = Json::array();
    for (const Raise& r : raises_) list.push_back({{"t", r.time}, {"channel", r.channel}, {"args", r.args}});
    return list;
}

void ChannelRecorder::LoadSaveData() { Add("LoadSaveData"); }
void ChannelRecorder::Save() { Add("Save"); }
void ChannelRecorder::BootMainScene() { Add("BootMainScene"); }
void ChannelRecorder::OnLevelLoaded() { Add("OnLevelLoaded"); }
void ChannelRecorder::OnGrabBlockInput(Block2D* b, Engine::Vec3 p) { Add("OnGrabBlockInput", {BlockName(b), VecJson(p)}); }
void ChannelRecorder::OnDragBlockInput(Block2D* b, Engine::Vec3 p) { Add("OnDragBlockInput", {BlockName(b), VecJson(p)}); }
void ChannelRecorder::OnReleaseBlockInput(Block2D* b, Engine::Vec3 p) {
    Add("OnReleaseBlockInput", {BlockName(b), VecJson(p)});
}
void ChannelRecorder::OnStartButtonClicked() { Add("OnStartButtonClicked"); }
void ChannelRecorder::OnRetryButtonClicked() { Add("OnRetryButtonClicked"); }
void ChannelRecorder::OnNextButtonClicked() { Add("OnNextButtonClicked"); }
void ChannelRecorder::OnBlockPlaced(Car* c, Block2D* b, Engine::Vec2i i) {
    Add("OnBlockPlaced", {CarName(c), BlockName(b), Json::array({i.x, i.y})});
}
void ChannelRecorder::OnBlockReturned(Car* c, Block2D* b) { Add("OnBlockReturned", {CarName(c), BlockName(b)}); }
void ChannelRecorder::OnBlockAdded(Car* c, Block2D* b) { Add("OnBlockAdded", {CarName(c), BlockName(b)}); }
void ChannelRecorder::OnBlockRemoved(Car* c, Block2D* b) { Add("OnBlockRemoved", {CarName(c), BlockName(b)}); }
void ChannelRecorder::SetBlockState(Block2D* b, BlockState s) { Add("SetBlockState", {BlockName(b), EnumName(s)}); }
void ChannelRecorder::SetEnableBlockOutline(Block2D* b, bool enabled, bool green) {
    Add("SetEnableBlockOutline", {BlockName(b), enabled, green});
}
void ChannelRecorder::ReturnBlockToStock(Block2D* b, float d) { Add("ReturnBlockToStock", {BlockName(b), Round(d, 1e-4)}); }
void ChannelRecorder::DestroyBlock(Car* c, Block2D* b) { Add("DestroyBlock", {CarName(c), BlockName(b)}); }
void ChannelRecorder::RaceStart() { Add("RaceStart"); }
void ChannelRecorder::RaceEnd() { Add("RaceEnd"); }
void ChannelRecorder::OnHitGoalLine(Car* c) { Add("OnHitGoalLine", {CarName(c)}); }
void ChannelRecorder::OnPickUpBlock(Car* c, PickupBlock* p) {
    Add("OnPickUpBlock", {CarName(c), p ? Json(p->Object().Name()) : Json(nullptr)});
}
void ChannelRecorder::OnNewBlockAddedToStock(Block2D* b) { Add("OnNewBlockAddedToStock", {BlockName(b)}); }
void ChannelRecorder::OnCarHitCrashArea(Car* c, const Engine::Collision& col) {
    Add("OnCarHitCrashArea", {CarName(c), col.object ? Json(col.object->Name()) : Json(nullptr)});
}
void ChannelRecorder::OnCarHitGround(Car* c, const Engine::Collision& col) {
    Add("OnCarHitGround", {CarName(c), col.object ? Json(col.object->Name()) : Json(nullptr)});
}
void ChannelRecorder::SetUI(UIState s) {
    lastUi_ = EnumName(s);
    Add("SetUI", {lastUi_});
}
void ChannelRecorder::SetTutorialUIActive(bool a) { Add("SetTutorialUIActive", {a}); }
void ChannelRecorder::PlaySpawnEffect(Engine::Vec3 p) { Add("PlaySpawnEffect", {VecJson(p)}); }
void ChannelRecorder::Vibrate(CommonFennelHC::VibrationType t) { Add("Vibrate", {VibrationName(t)}); }

}  // namespace Fennel::App
