/*
 * Builds two ready-made setups in a scene passed in by the caller: a lit 3D one with cars, blocks
 * and a particle burst, and a canvas with a results panel. Build3D places its solids through
 * AddMesh, and AddCar groups several under one parent; BuildUi places its rects through UiChild
 * and puts text on them with AddText. The helpers return references to what they made, so callers
 * can add components or children. Sizes, colours and the particle seed are fixed, so only
 * extraBlocks changes what is built.
 */
#pragma once
// Small scenes shared by the rendering test, the screenshots and the render
// benchmark, so that what is measured is what is tested and seen.

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiText.h"

#include <string>

namespace Fennel::Demo {

using Engine::MeshKind;
using Engine::Rgba;
using Engine::SceneObject;
using Engine::Vec2;
using Engine::Vec3;

// With no parent the position is a world one; otherwise it is relative to the parent. The default
// rotation is the identity, since the quaternion's arguments start with w.
inline SceneObject& AddMesh(Engine::Scene& scene, const std::string& name, MeshKind kind, Vec3 size,
                            Vec3 position, Rgba colour, Engine::Transform* parent = nullptr,
                            Engine::Quat rotation = Engine::Quat(1, 0, 0, 0)) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetLocalPose(position, rotation);
    auto& r = o.AddComponent<Engine::MeshRenderer>();
    r.mesh.kind = kind;
    r.mesh.size = size;
    r.mesh.axis = Engine::MeshAxis::X;
    r.mesh.bevel = 0.1f;
    r.material.colour = colour;
    return o;
}

// A block car of bevelled boxes on cylinder wheels.
inline SceneObject& AddCar(Engine::Scene& scene, Vec3 position, Rgba body, Rgba accent) {
    // The parts are children of the car, so its position moves them all. A wheel 0.8 high centred
    // at 0.4 touches the car's own zero height, so the caller gives the height of the road.
    SceneObject& car = scene.CreateObject("car");
    car.GetTransform().SetPosition(position);
    Engine::Transform* t = &car.GetTransform();
    AddMesh(scene, "body", MeshKind::BevelledBox, Vec3(1.6f, 0.6f, 2.6f), Vec3(0, 0.7f, 0), body, t);
    // The body spans heights 0.4 to 1.0 and the cabin 1.0 to 1.7, so one rests on the other.
    AddMesh(scene, "cabin", MeshKind::BevelledBox, Vec3(1.2f, 0.7f, 1.1f), Vec3(0, 1.35f, -0.2f), accent, t);
    AddMesh(scene, "nose", MeshKind::Ramp, Vec3(1.6f, 0.4f, 0.6f), Vec3(0, 0.6f, 1.55f), body, t,
            Engine::AngleAxis(180.0f, Engine::Axis::Up));
    for (float x : {-0.9f, 0.9f}) {
        for (float z : {-0.85f, 0.85f}) {
            AddMesh(scene, "wheel", MeshKind::Cylinder, Vec3(0.8f, 0.35f, 0.8f), Vec3(x, 0.4f, z),
                    Rgba{0.16f, 0.16f, 0.18f, 1.0f}, t);
            // At 0.37 against the wheel's 0.35, the hub stands out 0.01 on each side, so the end
            // faces do not coincide.
            AddMesh(scene, "hub", MeshKind::Cylinder, Vec3(0.36f, 0.37f, 0.36f), Vec3(x, 0.4f, z),
                    Rgba{0.85f, 0.85f, 0.88f, 1.0f}, t);
        }
    }
    return car;
}

// Lit bevelled boxes, a ramp, two cars and a particle burst on a green ground.
inline Engine::ParticleEffect& Build3D(Engine::Scene& scene, int extraBlocks = 0) {
    SceneObject& sun = scene.CreateObject("sun");
    sun.GetTransform().SetRotation(Engine::FromEuler(50.0f, 35.0f, 0.0f));
    sun.AddComponent<Engine::DirectionalLight>();

    SceneObject& cam = scene.CreateObject("camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPose(Vec3(5.5f, 5.0f, -9.0f), Engine::LookRotation(Vec3(-5.0f, -4.0f, 11.0f)));
    auto& camera = cam.AddComponent<Engine::Camera>();
    camera.fieldOfView = 55.0f;
    camera.background = Rgba{0.55f, 0.78f, 0.96f, 1.0f};

    AddMesh(scene, "ground", MeshKind::Box, Vec3(40, 1, 60), Vec3(0, -0.5f, 10),
            Rgba{0.45f, 0.74f, 0.38f, 1});
    // The slab spans heights 0 to 0.1, which is why the cars below are placed at 0.1.
    AddMesh(scene, "track", MeshKind::Box, Vec3(4, 0.1f, 60), Vec3(0, 0.05f, 10),
            Rgba{0.93f, 0.86f, 0.7f, 1});
    AddMesh(scene, "ramp", MeshKind::Ramp, Vec3(3.6f, 1.2f, 3.0f), Vec3(0, 0.6f, 7.0f),
            Rgba{0.98f, 0.55f, 0.2f, 1});
    const Rgba palette[] = {{0.95f, 0.3f, 0.35f, 1},
                            {0.25f, 0.55f, 0.95f, 1},
                            {1.0f, 0.82f, 0.2f, 1},
                            {0.6f, 0.4f, 0.9f, 1},
                            {0.2f, 0.8f, 0.75f, 1}};
    for (int i = 0; i < 5; ++i) {
        float z = 2.0f + static_cast<float>(i) * 2.2f;
        AddMesh(scene, "block", MeshKind::BevelledBox, Vec3(1.0f), Vec3(-3.2f, 0.5f, z), palette[i]);
        // The right column runs through the palette backwards, and its odd blocks are centred at
        // 1.5 instead of 0.5.
        AddMesh(scene, "block", MeshKind::BevelledBox, Vec3(1.0f), Vec3(3.2f, 0.5f + (i % 2), z),
                palette[4 - i]);
    }
    // Sits on the first right-hand block: that block's top is at 1.0, and a 0.6 high wedge centred
    // at 1.3 starts there.
    AddMesh(scene, "roof", MeshKind::Wedge, Vec3(1.0f, 0.6f, 1.0f), Vec3(3.2f, 1.3f, 2.0f), palette[3]);
    for (int i = 0; i < extraBlocks; ++i) {
        // Rows of six: the integer division picks the row before the cast. Block 7 is in row 1,
        // column 1, at z 17.5 and x -2.4. A count of zero or less adds none.
        float z = 16.0f + static_cast<float>(i / 6) * 1.5f;
        float x = -4.0f + static_cast<float>(i % 6) * 1.6f;
        AddMesh(scene, "far", MeshKind::BevelledBox, Vec3(1.0f), Vec3(x, 0.5f, z), palette[i % 5]);
    }
    AddCar(scene, Vec3(-0.9f, 0.1f, 0.5f), Rgba{0.92f, 0.22f, 0.26f, 1}, Rgba{1.0f, 0.85f, 0.3f, 1});
    AddCar(scene, Vec3(1.2f, 0.1f, 3.5f), Rgba{0.2f, 0.45f, 0.92f, 1}, Rgba{0.9f, 0.95f, 1.0f, 1});

    SceneObject& burst = scene.CreateObject("burst");
    // Directly over the first car, at the top of its cabin: 0.1 plus 1.7.
    burst.GetTransform().SetPosition(Vec3(-0.9f, 1.8f, 0.5f));
    auto& effect = burst.AddComponent<Engine::ParticleEffect>();
    // A fixed seed keeps the burst repeatable, so pictures of it can be compared.
    effect.Seed(7);
    effect.burstCount = 60;
    effect.speed = 3.0f;
    effect.lifetime = 1.4f;
    effect.gravity = 2.0f;
    effect.startSize = 0.4f;
    effect.endSize = 0.1f;
    effect.startColour = Rgba{1.0f, 0.95f, 0.5f, 1.0f};
    effect.endColour = Rgba{1.0f, 0.45f, 0.2f, 0.0f};
    // Comes last so that the burst starts with the values set above.
    effect.Play();
    return effect;
}

// Between spread anchors the size is added to the parent's span, so zero fills it; where the
// anchors meet it is the size itself. The two axes may differ in this.
inline SceneObject& UiChild(Engine::Scene& scene, const std::string& name, SceneObject& parent,
                            Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
    auto& r = o.AddComponent<Engine::UiRect>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(position);
    return o;
}

inline Engine::UiText& AddText(SceneObject& o, const std::string& text, float size, Rgba colour,
                               Engine::TextAlignment alignment = Engine::TextAlignment::MiddleCentre) {
    auto& t = o.AddComponent<Engine::UiText>();
    t.text = text;
    t.fontSize = size;
    t.colour = colour;
    t.alignment = alignment;
    return t;
}

// A results panel: title, coin count with an inline coin icon, a progress bar and a button.
inline void BuildUi(Engine::Scene& scene) {
    SceneObject& root = scene.CreateObject("canvas");
    root.AddComponent<Engine::CanvasScaler>().referenceResolution = Vec2(720, 1280);
    root.AddComponent<Engine::Canvas>();
    const Vec2 centre(0.5f), stretch0(0.0f), stretch1(1.0f);

    SceneObject& shade = UiChild(scene, "shade", root, stretch0, stretch1, Vec2(0), Vec2(0));
    shade.AddComponent<Engine::UiImage>().colour = Rgba{0.1f, 0.12f, 0.25f, 0.35f};

    SceneObject& panel = UiChild(scene, "panel", root, centre, centre, Vec2(0, 40), Vec2(560, 640));
    auto& panelImage = panel.AddComponent<Engine::UiImage>();
    panelImage.sprite = {"Panel", 0};
    panelImage.type = Engine::ImageType::Sliced;
    panelImage.colour = Rgba{0.99f, 0.97f, 0.93f, 1.0f};

    // Stretched across but not down: the width is 560 - 40 = 520 and the height is 100.
    SceneObject& header =
        UiChild(scene, "header", panel, Vec2(0, 1), Vec2(1, 1), Vec2(0, -70), Vec2(-40, 100));
    auto& headerImage = header.AddComponent<Engine::UiImage>();
    headerImage.sprite = {"Panel", 0};
    headerImage.type = Engine::ImageType::Sliced;
    headerImage.colour = Rgba{0.36f, 0.4f, 0.95f, 1.0f};
    AddText(UiChild(scene, "title", header, stretch0, stretch1, Vec2(0), Vec2(0)), "Stage 3 Clear!", 48,
            Rgba{1, 1, 1, 1});

    AddText(UiChild(scene, "coins", panel, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -210), Vec2(480, 80)),
            "<sprite=\"Coin\" index=0> 250", 60, Rgba{0.25f, 0.22f, 0.2f, 1});
    AddText(UiChild(scene, "hint", panel, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -300), Vec2(480, 90)),
            "Drag blocks onto the grid to build a faster car.", 28, Rgba{0.4f, 0.38f, 0.36f, 1});

    SceneObject& track =
        UiChild(scene, "bar", panel, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0, -60), Vec2(440, 36));
    auto& trackImage = track.AddComponent<Engine::UiImage>();
    trackImage.sprite = {"Panel", 0};
    trackImage.type = Engine::ImageType::Sliced;
    trackImage.pixelsPerUnit = 1.3f;
    trackImage.colour = Rgba{0.86f, 0.84f, 0.8f, 1};
    SceneObject& mask = UiChild(scene, "mask", track, stretch0, stretch1, Vec2(0), Vec2(0));
    mask.AddComponent<Engine::UiRectMask>();
    // The bar shows 70 percent by clipping: pulling the right edge in by 132 leaves 308 of 440
    // visible. It must follow UiChild, whose size and position calls set the same offsets.
    mask.GetComponent<Engine::UiRect>()->SetOffsetMax(Vec2(-440 * 0.3f, 0));
    // Tied to the mask's left edge and kept at the full 440, with 220 as its centre, so that
    // changing the mask hides part of the fill without squeezing its sliced ends.
    SceneObject& fill = UiChild(scene, "fill", mask, Vec2(0, 0), Vec2(0, 1), Vec2(220, 0), Vec2(440, 0));
    auto& fillImage = fill.AddComponent<Engine::UiImage>();
    fillImage.sprite = {"Panel", 0};
    fillImage.type = Engine::ImageType::Sliced;
    fillImage.pixelsPerUnit = 1.3f;
    fillImage.colour = Rgba{0.3f, 0.82f, 0.45f, 1};

    SceneObject& button =
        UiChild(scene, "button", panel, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 110), Vec2(360, 110));
    auto& buttonImage = button.AddComponent<Engine::UiImage>();
    buttonImage.sprite = {"Button", 0};
    buttonImage.type = Engine::ImageType::Sliced;
    buttonImage.colour = Rgba{1.0f, 0.6f, 0.18f, 1};
    button.AddComponent<Engine::UiButton>();
    // Zero size keeps the label as large as the button; the 6 only shifts it upwards.
    AddText(UiChild(scene, "label", button, stretch0, stretch1, Vec2(0, 6), Vec2(0)), "Next", 52,
            Rgba{1, 1, 1, 1});
}

}  // namespace Fennel::Demo
