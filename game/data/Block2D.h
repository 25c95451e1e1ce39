#pragma once
// One block: its 2D look on the canvas (stock look or grid look, outlines) and
// the template of its 3D part for the car.

#include "core/ComponentDataBehaviour.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"
#include "game/data/BlockType.h"

#include <cstdint>
#include <vector>

namespace Fennel {

class Block2D final : public ComponentDataBehaviour {
public:
    int32_t ID = 0;                     // unique in the level, given at level load
    bool IsDraggable = true;            // the player may drag it
    bool InitOnGrid = false;            // starts the level placed on the grid
    Engine::Vec2i InitialIndex{0};      // anchor cell when it starts on the grid, before the canvas offset
    Engine::TemplateRef Block3DPrefab;  // the 3D part
    Engine::Ref<Engine::SceneObject> Block3DInstance;  // the 3D part on a car
    std::vector<Engine::Vec2i> cells;                  // footprint: offsets from the anchor, x right, y down
    Engine::Vec3 DragOffset{0.0f};                     // screen pixels from the pointer to the block, at grab
    Engine::Vec3 InitialPos{0.0f};                     // stock position in the world, taken at level load
    Engine::Vec3 ScaleOnItemStock{1.0f};               // local scale in the stock
    Engine::Vec3 ScaleOnGrid{1.0f};                    // local scale on the grid
    bool isNpc = false;                                // starts on the opponent's grid
    Fennel::BlockType BlockType = Fennel::BlockType::Normal;
    bool isGridUI = false;                          // the look SetUi chose last: true = grid look
    Engine::Ref<Engine::SceneObject> ItemStockObj;  // the stock look
    Engine::Ref<Engine::SceneObject> GridObj;       // the grid look
    Engine::Ref<Engine::SceneObject> GreenOutline;  // can be attached where it hovers
    Engine::Ref<Engine::SceneObject> RedOutline;    // cannot
    // A pickup target not yet picked up by the player: it shows no look and the
    // player's finger passes through it. Set at level load, cleared by the pickup.
    bool AwaitingPickup = false;

    // Switches between the grid look and the stock look.
    void SetUi(bool isGrid);
    // Shows neither look (pickup targets before their pickup).
    void HideUI();

    void OnEdited() override { SetUi(isGridUI); }

    // Pointer events become the block input channels (pointer position in pixels, z = 0).
    void OnPointerDown(const Engine::PointerEvent& e) override;
    void OnDrag(const Engine::PointerEvent& e) override;
    void OnPointerUp(const Engine::PointerEvent& e) override;

    template <class V>
    void Fields(V& v) {
        v("IsDraggable", IsDraggable);
        v("InitOnGrid", InitOnGrid);
        v("InitialIndex", InitialIndex);
        v("Block3DPrefab", Block3DPrefab);
        v("cells", cells);
        v("isNpc", isNpc);
        v("BlockType", BlockType);
        v("isGridUI", isGridUI);
        v("ItemStockObj", ItemStockObj);
        v("GridObj", GridObj);
        v("GreenOutline", GreenOutline);
        v("RedOutline", RedOutline);
    }
};

}  // namespace Fennel
