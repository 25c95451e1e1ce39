#pragma once
// Cars built in code on a track of boxes, driven by the real systems and the real
// physics. Blocks reach a car as in the game: OnBlockPlaced, handled by
// AssembleSystem, which hangs the block's 3D part under the car's grid pivot.
// The level faces world +z unless a test turns its pivot; lanes
// side by side along x let one race compare several cars. Each frame is one
// physics step.

#include "core/Bootstrap.h"
#include "core/Definitions.h"
#include "core/GameState.h"
#include "core/Level.h"
#include "core/Main.h"
#include "core/Player.h"
#include "core/Singleton.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailEffect.h"
#include "engine/scene/Scene.h"
#include "game/assembly/AssembleSystem.h"
#include "game/assembly/GridUtility.h"
#include "game/data/AssembleData.h"
#include "game/data/AssemblyGrid.h"
#include "game/data/Block2D.h"
#include "game/data/Car.h"
#include "game/data/CarSettings.h"
#include "game/data/Parts.h"
#include "game/vehicle/CarCrashSystem.h"
#include "game/vehicle/CarMovementSystem.h"

#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Fennel::Test {

using Engine::Vec2i;
using Engine::Vec3;

// The channels the vehicle code raises, one line each: "<channel> <names...>".
// Subscribed after the systems, so a line is written before their handlers run.
struct ChannelLog {
    explicit ChannelLog(CallLog& log) : calls(log) {}
    void Returned(Car* c, Block2D* b) { calls.Add("OnBlockReturned " + Name(c) + " " + Name(b)); }
    void ToStock(Block2D* b, float delay) { calls.Add("ReturnBlockToStock " + Name(b) + " " + Delay(delay)); }
    void Destroyed(Car* c, Block2D* b) { calls.Add("DestroyBlock " + Name(c) + " " + Name(b)); }
    void Goal(Car* c) { calls.Add("OnHitGoalLine " + Name(c)); }

    static std::string Name(const Engine::Component* c) { return c ? c->Object().Name() : "none"; }
    static std::string Delay(float s) { return std::to_string(static_cast<int>(s * 100.0f + 0.5f)) + "cs"; }
    CallLog& calls;
};

class VehicleFixture : public PhysicsFixture {
protected:
    static constexpr float kCell = 0.5f;         // WorldCellSize
    static constexpr float kRideHeight = 0.51f;  // car origin above the ground its lowest row rests on

    VehicleFixture() {
        Bootstrap::Configure({{},
                              {SystemType::Of<AssembleSystem>(), SystemType::Of<CarMovementSystem>(),
                               SystemType::Of<CarCrashSystem>()}});
        Make("Bootstrap").AddComponent<Bootstrap>();  // its creation step resets the registry
        settings = &Make("CarSettings").AddComponent<CarSettings>();
        state = std::make_shared<GameState>();
        Singleton::Entities().SetSingleton(state);
        MakeMain();
        MakeGrid();
        levelPivot = &Make("LevelPivot").GetTransform();
    }
    ~VehicleFixture() override { Bootstrap::Configure({}); }

    // A static box on the ground layer whose top face has its middle at `top`,
    // pitched by `pitch` degrees about the level's right axis (positive: downhill).
    Engine::SceneObject& Ground(const std::string& name, Vec3 top, Vec3 size, float pitch = 0.0f) {
        Engine::Quat rotation = Engine::FromEuler(pitch, 0.0f, 0.0f);
        Engine::SceneObject& o = MakeBox(name, top - rotation * Vec3(0.0f, size.y * 0.5f, 0.0f), size,
                                         nullptr, Definitions::Layer_Ground);
        o.GetTransform().SetRotation(rotation);
        return o;
    }
    Engine::SceneObject& Water(const std::string& name, Vec3 centre, Vec3 size, float surfaceY) {
        Engine::SceneObject& o = MakeTrigger(name, centre, size, Definitions::Layer_Water);
        Engine::SceneObject& surface = Make(name + "Surface", &o.GetTransform());
        surface.GetTransform().SetPosition({centre.x, surfaceY, centre.z});
        o.AddComponent<WaterArea>().surfacePoint = &surface.GetTransform();
        return o;
    }

    // A car standing at `position`, facing the level's forward unless `yaw` turns it.
    // `picture` is its grid seen from the side, front on the right, the last line
    // resting on the ground, centred on the car's origin: D driver, B body,
    // w small wheel, J jet, S ship, U upward and F forward propeller, G glider.
    // The blocks are placed when the level has loaded; tests name them by their
    // place in the picture (x, y).
    Car& MakeCar(const std::string& name, Vec3 position, std::vector<std::string> picture,
                 bool player = false, float yaw = 0.0f) {
        Engine::CreationBatch batch(scene);
        Engine::SceneObject& o = Make(name);
        o.GetTransform().SetPose(position, Engine::FromEuler(0.0f, yaw, 0.0f));
        auto& rb = o.AddComponent<Engine::RigidBody>();
        rb.SetMass(1.0f);
        rb.SetKinematic(true);
        Engine::SceneObject& pivot = Make(name + "Pivot", &o.GetTransform());
        pivot.GetTransform().SetLocalPosition({0.0f, 1.5f, -1.0f});  // rows 2 and 3 around the origin
        Engine::SceneObject& ray = Make(name + "Ray", &o.GetTransform());
        auto& data = o.AddComponent<AssembleData>();
        data.WorldPivot = &pivot.GetTransform();
        Car& car = o.AddComponent<Car>();
        car.RaySource = &ray.GetTransform();
        if (player) o.AddComponent<Player>();
        size_t width = 0;
        for (const auto& line : picture) {
            width = std::max(width, line.size());
        }
        // Columns 1 and 2 meet under the origin.
        Vec2i origin(std::max(0, 2 - static_cast<int>(width) / 2), 4 - static_cast<int>(picture.size()));
        pictures.push_back({&car, std::move(picture), origin});
        return car;
    }

    // The level, its first frame (the level-loaded event), then every car's blocks.
    void LoadLevel() {
        {
            Engine::CreationBatch batch(scene);
            Level& level = Make("Level").AddComponent<Level>();
            level.RotationPivot = levelPivot;
            level.goalLine = levelPivot;
            Player* player = Singleton::Entities().GetSingleton<Player>();
            level.carAtStartPos = player ? player->car.Get() : nullptr;
        }
        Steps(1);
        GameEvent& e = Singleton::Events();
        e.OnBlockReturned.AddListener<&ChannelLog::Returned>(&channels);
        e.ReturnBlockToStock.AddListener<&ChannelLog::ToStock>(&channels);
        e.DestroyBlock.AddListener<&ChannelLog::Destroyed>(&channels);
        e.OnHitGoalLine.AddListener<&ChannelLog::Goal>(&channels);
        // Built from the ground up, each row from the back.
        for (const Picture& p : pictures) {
            for (int y = static_cast<int>(p.rows.size()) - 1; y >= 0; --y) {
                for (int x = 0; x < static_cast<int>(p.rows[y].size()); ++x) {
                    char c = p.rows[y][x];
                    if (c == '.' || c == ' ') continue;
                    Place(*p.car, NewBlock(*p.car, c, {x, y}), p.origin + Vec2i(x, y));
                }
            }
        }
    }

    // As the rules start a race.
    void StartRace() {
        state->IsIngame = true;
        Singleton::Events().RaceStart.Invoke();
    }
    void EndRace() {
        state->IsIngame = false;
        Singleton::Events().RaceEnd.Invoke();
    }

    // A block of the type `letter` stands for, named "<car>:<letter><x><y>", with its 3D part.
    Block2D& NewBlock(const Car& car, char letter, Vec2i at) {
        Engine::SceneObject& o =
            Make(car.Object().Name() + ":" + letter + std::to_string(at.x) + std::to_string(at.y));
        Block2D& b = o.AddComponent<Block2D>();
        b.ID = static_cast<int32_t>(
            Singleton::Entities().Count<Block2D>());  // 1 to n, as a level load numbers them
        b.cells = {{0, 0}};
        b.BlockType = TypeOf(letter);
        b.Block3DInstance = &MakePart(o.Name() + "Part", b.BlockType);
        return b;
    }
    // As the drag system drops a block on a car's grid.
    void Place(Car& car, Block2D& block, Vec2i cell) {
        block.GetTransform().SetPosition(GridUtility::IndexToCanvasPos(cell));
        Singleton::Events().OnBlockPlaced.Invoke(&car, &block, cell);
    }
    // The block on the car at a place in its picture.
    Block2D& BlockAt(const Car& car, int x, int y) {
        for (const Picture& p : pictures) {
            if (p.car != &car) continue;
            for (const auto& b : car.AssembleData->assembled2d) {
                Vec2i cell = GridUtility::CanvasPosToNearestCell(b->GetTransform().Position());
                if (cell == p.origin + Vec2i(x, y)) return *b;
            }
        }
        throw std::logic_error("no block at that place on " + car.Object().Name());
    }
    template <class T>
    T& PartOf(Block2D& block) {
        return *block.Block3DInstance->GetComponent<T>();
    }

    // The lowest point of the car's lowest row, in world y.
    float Bottom(const Car& car) {
        return car.AssembleData->WorldPivot->Position().y -
               GridUtility::GetOffsetToWorldBottomY(*car.AssembleData);
    }
    static float Along(const Car& car, Vec3 axis) { return glm::dot(car.GetTransform().Position(), axis); }
    static Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    CarSettings* settings = nullptr;
    std::shared_ptr<GameState> state;
    Main* main = nullptr;
    Engine::Transform* levelPivot = nullptr;
    ChannelLog channels{calls};

private:
    static BlockType TypeOf(char letter) {
        struct Letter {
            char letter;
            BlockType type;
        };
        static constexpr Letter kLetters[] = {
            {'D', BlockType::Minifig}, {'w', BlockType::SmallWheel},  {'J', BlockType::Jet},
            {'S', BlockType::Ship},    {'U', BlockType::PropellarUp}, {'F', BlockType::PropellarFront},
            {'G', BlockType::Glider},
        };
        for (const Letter& l : kLetters) {
            if (l.letter == letter) return l.type;
        }
        return BlockType::Normal;
    }

    // A looping effect, playing until it is stopped; the parts' effects start when shown.
    Engine::ParticleEffect& Effect(const std::string& name, Engine::Transform& parent,
                                   bool playOnEnable = true) {
        auto& fx = Make(name, &parent).AddComponent<Engine::ParticleEffect>();
        fx.playOnEnable = playOnEnable;
        fx.looping = true;
        fx.rate = 10.0f;
        return fx;
    }
    // One cell of the car: from the grid point forward by a cell and down by a cell.
    Engine::SceneObject& MakePart(const std::string& name, BlockType type) {
        Engine::SceneObject& part = Make(name);
        part.SetActive(false);  // shown when it is placed on a car
        Engine::Transform& t = part.GetTransform();
        const Vec3 middle(0.0f, -0.25f, 0.25f);
        auto& collider = part.AddComponent<Engine::Collider>();
        collider.SetBox(Vec3(kCell), middle);
        switch (type) {
            case BlockType::SmallWheel: {
                collider.SetSphere(0.25f, middle);
                Engine::SceneObject& centre = Make(name + "Centre", &t);
                centre.GetTransform().SetLocalPosition(middle);
                Wheel& w = part.AddComponent<Wheel>();
                w.CenterTransform = &centre.GetTransform();
                w.Radius = 0.32f;  // reaches a little below the wheel
                Make(name + "Spin", &t).AddComponent<Rotating>().x = true;
                break;
            }
            case BlockType::Jet:
                part.AddComponent<Jet>().JetParticle = &Effect(name + "Flame", t);
                break;
            case BlockType::Ship:
                part.AddComponent<Ship>();
                break;
            case BlockType::Glider: {
                Glider& g = part.AddComponent<Glider>();
                for (const char* side : {"Left", "Right"}) {
                    Engine::SceneObject& trail = Make(name + side, &t);
                    g.Trails.push_back(&trail.AddComponent<Engine::TrailEffect>());
                    trail.SetActive(false);
                }
                break;
            }
            default:
                break;
        }
        return part;
    }

    void MakeMain() {
        Engine::CreationBatch batch(scene);
        Engine::SceneObject& o = Make("Main");
        main = &o.AddComponent<Main>();
        main->CrashParticle = &Effect("Crash", o.GetTransform(), false);
        main->WaterSplashParticle = &Effect("Splash", o.GetTransform(), false);
        main->BlockDestroyExplosionParticle = &Effect("Boom", o.GetTransform(), false);
    }
    // The chosen canvas's grid, far from the track.
    void MakeGrid() {
        Engine::SceneObject& canvas = Make("Canvas");
        canvas.GetTransform().SetPosition({0.0f, -200.0f, 0.0f});
        Engine::SceneObject& pivot = Make("CanvasPivot", &canvas.GetTransform());
        auto& grid = canvas.AddComponent<AssemblyGrid>();
        grid.WorldCellSize = kCell;
        grid.Row = 5;
        grid.Col = 6;
        grid.CanvasCellSize = 0.2f;
        grid.CanvasPivotTransform = &pivot.GetTransform();
        Singleton::Entities().SetSingleton(&grid);
    }

    struct Picture {
        Car* car;
        std::vector<std::string> rows;
        Vec2i origin;  // the grid cell of the picture's top-left corner
    };
    std::vector<Picture> pictures;
};

}  // namespace Fennel::Test
