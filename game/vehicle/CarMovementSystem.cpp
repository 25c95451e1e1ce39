#include "game/vehicle/CarMovementSystem.h"

#include "core/Definitions.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "devtools/GizmosDrawer.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/CarSettings.h"
#include "game/data/Parts.h"

#include <algorithm>
#include <limits>

namespace Fennel {
namespace {

using Engine::Quat;
using Engine::Vec3;

// Fixed values of the motion rules.
constexpr float kAlignRayLength = 10.0f;  // units
constexpr float kShareOfMaxSpeedPerWheel = 0.5f;
constexpr int kMaxDrivingWheels = 2;
constexpr float kWaterRiseCap = 3.0f;      // units/s
constexpr float kHoverCellsOne = 8.0f;     // grid cells with one upward propeller
constexpr float kHoverCellsMore = 16.0f;   // with two or more
constexpr float kHoverRayLength = 100.0f;  // units
constexpr float kPropellerWheelFactor = 0.1f;
constexpr float kCaterpillarTurnRate = 300.0f;  // degrees/s
constexpr float kFollowFloorTurnRate = 20.0f;   // degrees/s
constexpr float kTiltResetPitch = 30.0f;        // degrees, with no wheel on the ground
constexpr float kWheelRaySlant = 45.0f;         // degrees
constexpr float kPropellerTurnRate = 100.0f;    // degrees/s
constexpr float kFallingBelow = 0.1f;           // units/s of world-y velocity
constexpr float kFallDrift = 5.0f;              // units/s along the track
constexpr float kGlideTurnRate = 50.0f;         // degrees/s
constexpr float kGlideSlantOne = 45.0f;         // degrees from straight down, one glider
constexpr float kGlideSlantMore = 60.0f;        // two or more
constexpr float kStartRayLift = 5.0f;           // units above the ray source
constexpr float kStartRayLength = 7.0f;         // units
constexpr float kFlippedLift = 2.0f;            // units
constexpr float kStartStepBack = 1.0f;          // units along the level's forward
constexpr float kSeparatedReturnTime = 0.1f;    // s
constexpr float kDebugSphereRadius = 0.5f;      // units
constexpr Engine::Rgba kDebugRayColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Engine::Rgba kDebugTargetColour{0.0f, 0.0f, 1.0f, 1.0f};

// Development aid (debug drawing on): where the hover ray hit, and the height the
// ray source is lifted toward. Nothing here changes the motion.
void DrawHoverTarget(Vec3 raySource, Vec3 hitPoint, float targetY) {
    if (!Engine::DebugDraw::Enabled()) return;
    Util::GizmosDrawer::DrawWireSphere({hitPoint.x, targetY, hitPoint.z}, kDebugSphereRadius,
                                       kDebugTargetColour);
    Util::GizmosDrawer::DrawWireSphere(hitPoint, kDebugSphereRadius, kDebugRayColour);
    Engine::DebugDraw::Line(raySource, hitPoint, kDebugRayColour);
}

Level& TheLevel() {
    Level* level = Singleton::Entities().GetSingleton<Level>();
    if (!level) throw std::logic_error("no level is registered");
    return *level;
}

CarSettings& Settings() {
    CarSettings* s = Singleton::Entities().GetSingleton<CarSettings>();
    if (!s) throw std::logic_error("no CarSettings is registered");
    return *s;
}

bool IsIngame() {
    GameState* state = Singleton::Entities().GetSingleton<GameState>();
    return state && state->IsIngame;
}

// Whether there is anything to drive: without a level or tuning there are no races.
bool CanDrive() {
    return Singleton::Entities().GetSingleton<Level>() && Singleton::Entities().GetSingleton<CarSettings>();
}

// The level's directions seldom change, and the rotations made from them cost
// more than comparing them: each is kept for the directions it was made from.
Quat BaseRotation(const Level& level) {
    static Vec3 madeForward(0.0f), madeUp(0.0f);
    static Quat made = Engine::LookRotation(madeForward, madeUp);
    const Vec3 forward = level.Forward(), up = level.Up();
    if (forward != madeForward || up != madeUp) {
        madeForward = forward;
        madeUp = up;
        made = Engine::LookRotation(forward, up);
    }
    return made;
}

// The two wheel rays slanted back and forth about the level's right from straight down.
struct SlantedRays {
    Vec3 right{0.0f}, down{0.0f};
    Vec3 back = Engine::AngleAxis(-kWheelRaySlant, right) * down;
    Vec3 forth = Engine::AngleAxis(kWheelRaySlant, right) * down;
};

const SlantedRays& SlantedWheelRays(Vec3 right, Vec3 down) {
    static SlantedRays made;
    if (right != made.right || down != made.down) made = SlantedRays{right, down};
    return made;
}

// The lowest corner of the car's occupied cells along `up`, measured from the car's
// origin, as it stands and as it would stand turned about that origin to `to`.
struct LowestCorner {
    float now = std::numeric_limits<float>::max();
    float turned = std::numeric_limits<float>::max();
};

LowestCorner LowestCornerOf(const Car& car, Quat to, Vec3 up) {
    LowestCorner low;
    const AssembleData* data = car.AssembleData.Get();
    const Engine::Transform* pivot = data ? data->WorldPivot.Get() : nullptr;
    const AssemblyGrid* grid = Singleton::Entities().GetSingleton<AssemblyGrid>();
    if (!pivot || !grid) return low;
    const Engine::Transform& t = car.GetTransform();
    const Quat turn = to * glm::inverse(t.Rotation());
    const Vec3 along = pivot->Forward() * grid->WorldCellSize, down = -pivot->Up() * grid->WorldCellSize;
    for (int32_t y = 0; y < data->Fill.rows; ++y) {
        for (int32_t x = 0; x < data->Fill.cols; ++x) {
            if (data->Fill.At(y, x) == 0) continue;
            const Vec3 corner = GridUtility::IndexToWorldPos(*pivot, {x, y}) - t.Position();
            for (Vec3 d : {Vec3(0.0f), along, down, along + down}) {
                low.now = std::min(low.now, glm::dot(corner + d, up));
                low.turned = std::min(low.turned, glm::dot(turn * (corner + d), up));
            }
        }
    }
    return low;
}

Vec3 RaySourcePosition(const Car& car) {
    const Engine::Transform* source = car.RaySource.Get();
    return source ? source->Position() : car.GetTransform().Position();
}

// How far to raise a car set straight to `to`: turned about its origin, which may
// lie away from the middle of its blocks, it would swing them down into the
// ground. No block ends up lower than before, and a car with a wheel on the
// ground is stood on the ground below it, out of any depth it had sunk to.
float LiftForReset(const Car& car, Quat to) {
    const Vec3 up = TheLevel().Up();
    const LowestCorner low = LowestCornerOf(car, to, up);
    if (low.now == std::numeric_limits<float>::max()) return 0.0f;  // no block on the grid
    float lift = std::max(low.now - low.turned, 0.0f);
    Engine::RaycastHit hit;
    if (car.IsOnGround && Engine::Physics::RayCast(RaySourcePosition(car) + up * kStartRayLift, -up,
                                                   kStartRayLength, Definitions::Mask_Ground, hit)) {
        lift = std::max(lift, glm::dot(hit.point - car.GetTransform().Position(), up) - low.turned);
    }
    return lift;
}

// Turns the car toward `target` by at most `degrees`, as a rotation move of its body.
void TurnToward(Car& car, Quat target, float degrees) {
    Engine::RigidBody* rb = car.Rb.Get();
    if (!rb) return;
    rb->RotateTo(Engine::RotateTowards(car.GetTransform().Rotation(), target, degrees));
}

Vec3 Velocity(const Car& car) {
    return car.Rb ? car.Rb->Velocity() : Vec3(0.0f);
}
void SetVelocity(Car& car, Vec3 v) {
    if (car.Rb) car.Rb->SetVelocity(v);
}

void SetTrails(Car& car, bool shown) {
    for (const auto& glider : car.Gliders) {
        if (!glider) continue;
        for (const auto& trail : glider->Trails) {
            if (Engine::SceneObject* o = trail.Object()) o->SetActive(shown);
        }
    }
}

template <class T>
size_t Live(const std::vector<Engine::Ref<T>>& list) {
    size_t n = 0;
    for (const auto& r : list)
        n += r ? 1 : 0;
    return n;
}

}  // namespace

CarMovementSystem::CarMovementSystem() {
    // Room for a car's worth of blocks: reconfiguring a car mid-race then allocates nothing.
    constexpr size_t kBlockRoom = 32;
    spinning_.reserve(8);  // a wheel's spinning parts
    treadWheels_.reserve(8);
    jetBuffer_.reserve(kBlockRoom);
    cutOffs_.resize(2);
    for (auto& list : cutOffs_)
        list.reserve(kBlockRoom);
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.AddListener<&CarMovementSystem::OnLevelLoaded>(this);
    e.RaceStart.AddListener<&CarMovementSystem::RaceStart>(this);
    e.OnBlockAdded.AddListener<&CarMovementSystem::OnBlockAdded>(this);
    e.OnBlockRemoved.AddListener<&CarMovementSystem::OnBlockRemoved>(this);
    e.RaceEnd.AddListener<&CarMovementSystem::RaceEnd>(this);
    e.OnHitGoalLine.AddListener<&CarMovementSystem::OnHitGoalLine>(this);
    // Last on its channel: it must see the block already taken off the car.
    e.DestroyBlock.InsertAtLastListener<&CarMovementSystem::DestroyBlock>(this);
}

void CarMovementSystem::OnDestroy() {
    GameEvent& e = Singleton::Events();
    e.OnLevelLoaded.RemoveListener<&CarMovementSystem::OnLevelLoaded>(this);
    e.RaceStart.RemoveListener<&CarMovementSystem::RaceStart>(this);
    e.OnBlockAdded.RemoveListener<&CarMovementSystem::OnBlockAdded>(this);
    e.OnBlockRemoved.RemoveListener<&CarMovementSystem::OnBlockRemoved>(this);
    e.RaceEnd.RemoveListener<&CarMovementSystem::RaceEnd>(this);
    e.OnHitGoalLine.RemoveListener<&CarMovementSystem::OnHitGoalLine>(this);
    e.DestroyBlock.RemoveListener<&CarMovementSystem::DestroyBlock>(this);
}

std::vector<Car*>& CarMovementSystem::Cars(std::vector<Car*>& buffer) {
    return Singleton::Entities().CopyComponents<Car>(buffer);
}

// ---- configuration ------------------------------------------------------------

void CarMovementSystem::SetCarPosRot(Car& car) {
    Level& level = TheLevel();
    Engine::Transform& t = car.GetTransform();
    Vec3 up = level.Up(), forward = level.Forward();
    Vec3 origin = RaySourcePosition(car) + up * kStartRayLift;
    if (glm::dot(forward, t.Forward()) < Settings().FlipOverRatio) {
        t.SetRotation(car.InitialRotation);
        t.SetPosition(t.Position() + up * kFlippedLift);
        return;
    }
    Engine::RaycastHit hit;
    if (!Engine::Physics::RayCast(origin, -up, kStartRayLength, Definitions::Mask_Ground, hit)) return;
    t.SetRotation(car.InitialRotation);
    Vec3 p = t.Position() - forward * kStartStepBack;
    p.y = hit.point.y + car.InitialOffsetToGround;
    t.SetPosition(p);
}

void CarMovementSystem::SetCarState(Car& car, Block2D* block2D, bool checkSeparetion) {
    SetCarPosRot(car);
    AssembleData* data = car.AssembleData.Get();
    if (!data) throw std::logic_error("car '" + car.Object().Name() + "' has no AssembleData");
    bool hasDriver = std::any_of(data->assembled2d.begin(), data->assembled2d.end(),
                                 [](const auto& b) { return b && b->BlockType == BlockType::Minifig; });
    bool toMove = hasDriver && data->assembled2d.size() > 1;
    if (checkSeparetion) {
        if (cutOffs_.size() <= cutOffDepth_) cutOffs_.emplace_back();
        std::vector<Block2D*>& cutOff = cutOffs_[cutOffDepth_];
        cutOff.clear();
        Player* player = Singleton::Entities().GetSingleton<Player>();
        if (player && player->car.Get() == &car) GridUtility::GetSeparatedBlocks(*data, cutOff);
        GameEvent& events = Singleton::Events();
        {
            // Nested calls take the next list, also when a listener throws out of this loop.
            struct Deeper {
                size_t& depth;
                explicit Deeper(size_t& d) : depth(d) { ++depth; }
                ~Deeper() { --depth; }
            } deeper(cutOffDepth_);
            for (Block2D* b : cutOff) {
                events.ReturnBlockToStock.Invoke(b, kSeparatedReturnTime);
                events.OnBlockReturned.Invoke(&car, b);  // nested reconfigurations run to their end here
            }
        }
        toMove = hasDriver &&
                 static_cast<int64_t>(data->assembled2d.size()) - static_cast<int64_t>(cutOff.size()) > 1;
    }
    car.IsMoving = toMove;
    if (car.Rb) car.Rb->SetKinematic(!toMove);
    if (block2D && block2D->Block3DInstance) {
        // Left over from a wreck: the part rides with the car again. Disabled first,
        // so the body leaves the simulation now and the part joins the car where it
        // was placed, not where its loose body would drift to before the end of the frame.
        if (Engine::RigidBody* loose = block2D->Block3DInstance->GetComponent<Engine::RigidBody>()) {
            loose->SetEnabled(false);
            Engine::Destroy(*loose);
        }
    }
    SetCarMaxSpeed(car);
}

void CarMovementSystem::SetCarMaxSpeed(Car& car) {
    if (!car.IsMoving) {
        car.CurrentMaxSpeed = 0.0f;
        return;
    }
    car.SmallWheels.clear();
    car.LargeWheels.clear();
    car.Wings.clear();
    car.Jets.clear();
    car.Ships.clear();
    car.Caterpillars.clear();
    car.PropellerUps.clear();
    car.PropellerFronts.clear();
    car.Gliders.clear();
    std::vector<Wheel*>& wheels = treadWheels_;
    for (const auto& ref : car.AssembleData->assembled2d) {
        Block2D* b = ref.Get();
        Engine::SceneObject* model = b ? b->Block3DInstance.Get() : nullptr;
        if (!model) continue;
        switch (b->BlockType) {
            case BlockType::SmallWheel:
                if (Wheel* w = model->GetComponent<Wheel>()) car.SmallWheels.push_back(w);
                break;
            case BlockType::LargeWheel:
                if (Wheel* w = model->GetComponent<Wheel>()) car.LargeWheels.push_back(w);
                break;
            case BlockType::Wing:
                if (Wing* w = model->GetComponent<Wing>()) car.Wings.push_back(w);
                break;
            case BlockType::Jet:
                if (Jet* j = model->GetComponent<Jet>()) car.Jets.push_back(j);
                break;
            case BlockType::Ship:
                car.Ships.push_back(model);
                break;
            case BlockType::Caterpillar:
                wheels.clear();
                model->GetComponents<Wheel>(wheels);
                for (Wheel* w : wheels) {
                    bool listed = std::any_of(car.Caterpillars.begin(), car.Caterpillars.end(),
                                              [&](const auto& c) { return c.Get() == w; });
                    if (!listed) car.Caterpillars.push_back(w);
                }
                break;
            case BlockType::PropellarUp:
                car.PropellerUps.push_back(model);
                break;
            case BlockType::PropellarFront:
                car.PropellerFronts.push_back(model);
                break;
            case BlockType::Glider:
                if (Glider* g = model->GetComponent<Glider>()) car.Gliders.push_back(g);
                break;
            default:
                break;
        }
    }
    const CarSettings& s = Settings();
    car.CurrentMaxSpeed = s.BaseSpeed + s.SmallWheelBoost * static_cast<float>(car.SmallWheels.size()) +
                          s.LargeWheelBoost * static_cast<float>(car.LargeWheels.size()) +
                          s.WingBoostSpeed * static_cast<float>(car.Wings.size());
}

// ---- per frame ----------------------------------------------------------------

bool CarMovementSystem::IsWheelGrounded(const Wheel& wheel, Vec3 groundDir) {
    Level& level = TheLevel();
    const Engine::Transform* centre = wheel.CenterTransform.Get();
    Vec3 origin = centre ? centre->Position() : wheel.GetTransform().Position();
    Vec3 down = -level.Up();
    const SlantedRays& slanted = SlantedWheelRays(level.Right(), down);
    const Vec3 directions[] = {groundDir, down, slanted.back, slanted.forth};
    Engine::RaycastHit hit;
    for (Vec3 d : directions) {
        Engine::DebugDraw::Line(origin, origin + d * wheel.Radius, kDebugRayColour);
        if (Engine::Physics::RayCast(origin, d, wheel.Radius, Definitions::Mask_Surface, hit)) return true;
    }
    return false;
}

void CarMovementSystem::OnUpdate(float deltaTime) {
    if (!CanDrive()) return;
    if (!IsIngame()) {
        float decel = Settings().Deceleration;
        for (Car* car : Cars(updateCars_))
            car->CurrentSpeed = std::max(car->CurrentSpeed - decel * deltaTime, 0.0f);
        return;
    }
    for (Car* car : Cars(updateCars_)) {
        if (car->IsMoving) UpdateCar(*car, deltaTime);
    }
}

void CarMovementSystem::UpdateCar(Car& car, float dt) {
    const Level& level = TheLevel();
    const CarSettings& s = Settings();
    const Vec3 up = level.Up(), right = level.Right(), forward = level.Forward();

    // 1. Reset.
    car.IsOnGround = false;
    car.TargetUpwardDelta = 0.0f;

    // 2. Surface alignment.
    car.TargetForward = forward;
    car.TargetRotation = BaseRotation(level);
    Engine::RaycastHit hit;
    if (Engine::Physics::RayCast(RaySourcePosition(car), -up, kAlignRayLength, Definitions::Mask_Ground,
                                 hit)) {
        car.TargetForward = glm::cross(right, hit.normal);
        car.TargetRotation = Engine::LookRotation(car.TargetForward, hit.normal);
    }
    const Vec3 g = car.TargetRotation * Vec3(0.0f, -1.0f, 0.0f);

    // 3. Wheel contact.
    int c = 0, sw = 0, lw = 0;
    for (const auto& w : car.Caterpillars)
        c += (w && IsWheelGrounded(*w, g)) ? 1 : 0;
    for (const auto& w : car.SmallWheels)
        sw += (w && IsWheelGrounded(*w, g)) ? 1 : 0;
    for (const auto& w : car.LargeWheels)
        lw += (w && IsWheelGrounded(*w, g)) ? 1 : 0;
    car.IsOnGround = sw + lw + c > 0;
    const int wheelCount = static_cast<int>(Live(car.SmallWheels) + Live(car.LargeWheels));
    int k = std::min(sw + lw, kMaxDrivingWheels);
    if (car.IsInWater) k = std::min(wheelCount, kMaxDrivingWheels);

    // 4. Base target speed.
    float v = 0.0f;
    if (glm::dot(car.TargetForward, car.GetTransform().Forward()) >= s.FlipOverRatio) {
        v = static_cast<float>(k) * kShareOfMaxSpeedPerWheel * car.CurrentMaxSpeed;
    }

    // 5. Water.
    if (car.IsInWater) {
        Vec3 u = Velocity(car);
        const size_t ships = Live(car.Ships);
        if (car.GetTransform().Position().y < car.SurfacePosY && ships > 0 && car.Rb) {
            Vec3 lift = up * (s.ShipFloatingForce / static_cast<float>(ships)) * dt;
            for (const auto& ship : car.Ships) {
                if (ship) car.Rb->AddForceAt(lift, ship->GetTransform().Position(), Engine::ForceMode::Force);
            }
        }
        SetVelocity(car, {u.x, std::min(u.y, kWaterRiseCap), u.z});
        v = v * s.WaterResistanceFactor + s.ShipBoost * static_cast<float>(ships);
    }

    // 6. Upward propellers.
    if (!car.PropellerUps.empty()) {
        float cells = car.PropellerUps.size() == 1 ? kHoverCellsOne : kHoverCellsMore;
        if (Engine::Physics::RayCast(RaySourcePosition(car), -up, kHoverRayLength, Definitions::Mask_Surface,
                                     hit)) {
            const AssembleData& data = *car.AssembleData;
            const Engine::Transform* pivot = data.WorldPivot.Get();
            Vec3 pivotPos = pivot ? pivot->Position() : car.GetTransform().Position();
            float bottom =
                (pivotPos + Vec3(0.0f, -1.0f, 0.0f) * GridUtility::GetOffsetToWorldBottomY(data)).y;
            car.TargetUpwardDelta = hit.point.y + cells * GridUtility::Grid().WorldCellSize - bottom;
            DrawHoverTarget(RaySourcePosition(car), hit.point,
                            hit.point.y + cells * GridUtility::Grid().WorldCellSize);
        }
        v = static_cast<float>(std::min(wheelCount, kMaxDrivingWheels)) * kShareOfMaxSpeedPerWheel *
            car.CurrentMaxSpeed * kPropellerWheelFactor;
        Vec3 vel = Velocity(car);
        float backward = glm::dot(vel, -forward);
        if (backward > 0.0f) {
            float kept = std::min(backward - s.Deceleration * dt, 0.0f);
            SetVelocity(car, vel - (-forward) * backward + (-forward) * kept);
        }
    }

    // 7. Forward propellers.
    v += s.PropellerFrontBoost * static_cast<float>(Live(car.PropellerFronts));

    // 8. Ground rules.
    if (car.IsOnGround) {
        if (car.IsOnRoughRoad) {
            car.TargetForward = forward;
            v = s.RoughRoadSpeed;
        }
        if (c >= 1) {
            v = s.CaterpillarSpeed;
            TurnToward(car, car.TargetRotation, kCaterpillarTurnRate * dt);
        }
    }

    // 9. Speed toward the target.
    if (car.CurrentSpeed > v) {
        car.CurrentSpeed -= s.Deceleration * dt;
        if (car.CurrentSpeed < v) car.CurrentSpeed = v;
    } else {
        car.CurrentSpeed += s.Acceleration * dt;
        if (car.CurrentMaxSpeed > v) car.CurrentSpeed = v;
    }

    // 10. Jets (may reconfigure the car through DestroyBlock).
    BurnJets(car, dt);

    // 11. Upward cap.
    Vec3 vel = Velocity(car);
    float w = glm::dot(vel, up);
    if (w > s.MaxUpRbSpeed) SetVelocity(car, vel - up * w + up * s.MaxUpRbSpeed);

    // 12. Follow floor.
    if (car.FollowFloor) {
        TurnToward(car, car.TargetRotation, kFollowFloorTurnRate * dt);
        car.CurrentSpeed = car.CurrentMaxSpeed;
    }

    // 13. Tilt reset.
    TiltReset(car);
}

void CarMovementSystem::BurnJets(Car& car, float dt) {
    if (car.Jets.empty()) return;
    const Level& level = TheLevel();
    const CarSettings& s = Settings();
    const Vec3 right = level.Right();
    // The array held when this step begins: burning out replaces car.Jets.
    jetBuffer_.assign(car.Jets.begin(), car.Jets.end());
    for (const auto& ref : jetBuffer_) {
        Jet* jet = ref.Get();
        if (!jet) continue;
        if (!jet->Started) {
            jet->Started = true;
            jet->Remaining = s.JetDuration;
        }
        jet->Remaining -= dt;
        if (jet->Remaining < 0.0f) {
            if (jet->JetParticle) jet->JetParticle->Stop();
            Block2D* block = nullptr;
            for (const auto& b : car.AssembleData->assembled2d) {
                if (b && b->BlockType == BlockType::Jet && b->Block3DInstance &&
                    b->Block3DInstance->GetComponentInChildren<Jet>(true) == jet) {
                    block = b.Get();
                }
            }
            // A jet whose block already left the car burns out quietly.
            if (block) Singleton::Events().DestroyBlock.Invoke(&car, block);
            continue;
        }
        car.TargetForward = Engine::AngleAxis(-s.UpAngle, right) * car.TargetForward;
        SetVelocity(car, Velocity(car) + car.TargetForward * s.JetBoost * dt);
        TurnToward(car, Engine::LookRotation(car.TargetForward, glm::cross(car.TargetForward, right)),
                   s.JetRotateSpeed * dt);
        Vec3 vel = Velocity(car);
        SetVelocity(car, {vel.x, std::max(vel.y, 0.0f), vel.z});
        car.GetTransform().SetForward(car.TargetForward);
    }
}

bool CarMovementSystem::TiltReset(Car& car) {
    const Level& level = TheLevel();
    Engine::Transform& t = car.GetTransform();
    const Quat base = BaseRotation(level);
    if (Engine::Angle(base, t.Rotation()) <= Settings().AngleLimit) return false;
    // Set straight along the track, so that its wheels drive it on. With a wheel on
    // the ground it is stood level: leaning 30 degrees it would rest on its tail or
    // nose and topple again. Otherwise it keeps 30 degrees of the way its nose points.
    const bool noseUp = glm::dot(level.Up(), t.Forward()) > 0.0f;
    const float pitch = car.IsOnGround ? 0.0f : (noseUp ? -kTiltResetPitch : kTiltResetPitch);
    const Quat straight = Engine::AngleAxis(pitch, level.Right()) * base;
    t.SetPosition(t.Position() + level.Up() * LiftForReset(car, straight));
    t.SetRotation(straight);
    if (car.Rb) {
        car.Rb->RotateTo(straight);  // over any turn queued before it in this frame
        car.Rb->SetAngularVelocity(Vec3(0.0f));
    }
    return true;
}

// ---- per physics step -----------------------------------------------------------

void CarMovementSystem::OnFixedUpdate(float deltaTime) {
    if (!CanDrive()) return;
    for (Car* car : Cars(fixedCars_)) {
        if (car->IsMoving) FixedUpdateCar(*car, deltaTime);
    }
}

void CarMovementSystem::FixedUpdateCar(Car& car, float dt) {
    const Level& level = TheLevel();
    const CarSettings& s = Settings();
    if (car.Rb) car.Rb->MoveTo(car.GetTransform().Position() + car.TargetForward * car.CurrentSpeed * dt);
    if (car.FollowFloor) return;

    if (!car.PropellerUps.empty()) {
        float lift = std::min(s.PropellerUpSpeed, s.PropellerUpSpeed * car.TargetUpwardDelta);
        if (car.TargetUpwardDelta > 0.0f) {
            Vec3 vel = Velocity(car);
            vel.y = std::clamp(vel.y, -s.PropellerFallSpeedLimit, s.PropellerUpSpeedLimit);
            SetVelocity(car, vel);
            if (car.Rb) car.Rb->AddForce(Engine::Axis::Up * lift, Engine::ForceMode::Force);
        }
        TurnToward(car, BaseRotation(level), kPropellerTurnRate * dt);
    } else if (car.IsOnGround) {
        SetTrails(car, false);
    } else if (Velocity(car).y < kFallingBelow) {
        Vec3 vel = Velocity(car);
        // Along the track: world z would be sideways or backward on a track heading elsewhere.
        const Vec3 forward = level.Forward();
        SetVelocity(car, vel - forward * glm::dot(vel, forward) + forward * kFallDrift);
        if (!car.Gliders.empty()) {
            TurnToward(car, BaseRotation(level), kGlideTurnRate * dt);
            float slant = car.Gliders.size() == 1 ? kGlideSlantOne : kGlideSlantMore;
            Vec3 glide = Engine::AngleAxis(-slant, level.Right()) * Vec3(0.0f, -1.0f, 0.0f);
            SetVelocity(car, glide * s.GlideSpeed);
            SetTrails(car, true);
        }
    } else {
        SetTrails(car, false);
    }

    // The push above was aimed from where the car stood before it was set straight.
    if (TiltReset(car) && car.Rb) {
        car.Rb->MoveTo(car.GetTransform().Position() + car.TargetForward * car.CurrentSpeed * dt);
    }
    if (car.IsOnGround) TurnToward(car, car.TargetRotation, s.RotateSpeed * dt);
}

// ---- channel handlers ---------------------------------------------------------

void CarMovementSystem::OnLevelLoaded() {
    if (!CanDrive()) return;
    Level& level = TheLevel();
    std::vector<Car*> cars;
    for (Car* car : Cars(cars)) {
        Engine::RaycastHit hit;
        if (Engine::Physics::RayCast(RaySourcePosition(*car), -level.Up(), kAlignRayLength,
                                     Definitions::Mask_Ground, hit)) {
            car->InitialOffsetToGround = car->GetTransform().Position().y - hit.point.y;
        }
    }
}

void CarMovementSystem::RaceStart() {
    std::vector<Car*> cars;
    for (Car* car : Cars(cars))
        SetCarState(*car, nullptr, false);
}

void CarMovementSystem::OnBlockAdded(Car* car, Block2D* block) {
    if (car && IsIngame()) SetCarState(*car, block, false);
}

void CarMovementSystem::OnBlockRemoved(Car* car, Block2D* block) {
    if (car && IsIngame()) SetCarState(*car, block, true);
}

void CarMovementSystem::RaceEnd() {}

void CarMovementSystem::OnHitGoalLine(Car* car) {
    if (car) StopAllEffects(*car);
}

void CarMovementSystem::DestroyBlock(Car* car, Block2D* block) {
    if (car) SetCarState(*car, block, true);
}

void CarMovementSystem::StopAllEffects(Car& car) {
    for (const auto& wing : car.Wings) {
        if (wing && wing->WindParticle) wing->WindParticle->Stop();
    }
    for (const auto& jet : car.Jets) {
        if (jet && jet->JetParticle) jet->JetParticle->Stop();
    }
    for (const auto* list : {&car.LargeWheels, &car.SmallWheels}) {
        for (const auto& wheel : *list) {
            if (!wheel) continue;
            spinning_.clear();
            wheel->Object().GetComponentsInChildren<Rotating>(spinning_, true);
            for (Rotating* r : spinning_)
                Engine::Destroy(*r);
        }
    }
}

}  // namespace Fennel
