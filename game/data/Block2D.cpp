#include "game/data/Block2D.h"

#include "core/Singleton.h"
#include "engine/ui/PointerEvent.h"

namespace Fennel {

void Block2D::SetUi(bool isGrid) {
    isGridUI = isGrid;
    if (GridObj) GridObj->SetActive(isGrid);
    if (ItemStockObj) ItemStockObj->SetActive(!isGrid);
}

void Block2D::OnPointerDown(const Engine::PointerEvent& e) {
    // A pickup target waiting in its stock slot is invisible; pressing the empty
    // slot must not hand the player the block before its pickup.
    if (AwaitingPickup) return;
    Singleton::Events().OnGrabBlockInput.Invoke(this, Engine::Vec3(e.position, 0.0f));
}

void Block2D::OnDrag(const Engine::PointerEvent& e) {
    if (AwaitingPickup) return;
    Singleton::Events().OnDragBlockInput.Invoke(this, Engine::Vec3(e.position, 0.0f));
}

void Block2D::OnPointerUp(const Engine::PointerEvent& e) {
    if (AwaitingPickup) return;
    Singleton::Events().OnReleaseBlockInput.Invoke(this, Engine::Vec3(e.position, 0.0f));
}

void Block2D::HideUI() {
    if (GridObj) GridObj->SetActive(false);
    if (ItemStockObj) ItemStockObj->SetActive(false);
}

}  // namespace Fennel
