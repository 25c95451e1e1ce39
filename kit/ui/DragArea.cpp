#include "kit/ui/DragArea.h"

#include "engine/ui/PointerEvent.h"

namespace CommonFennelHC::UI {
namespace {

Engine::Vec3 ScreenPoint(const Engine::PointerEvent& e) {
    return Engine::Vec3(e.position, 0.0f);
}

}  // namespace

void DragArea::OnBeginDrag(const Engine::PointerEvent& e) {
    if (!isEnable_) return;
    calledBeginDrag_ = true;
    if (cbDragBegin) cbDragBegin(ScreenPoint(e));
    // The delta is left as the last drag left it: the engine follows a drag's
    // beginning at once with its first drag event, which renews it.
    dragingPos = prevDragingPos = ScreenPoint(e);
}

void DragArea::OnDrag(const Engine::PointerEvent& e) {
    if (!isEnable_) return;
    prevDragingPos = dragingPos;
    dragingPos = ScreenPoint(e);
    deltaDragVec = dragingPos - prevDragingPos;
    if (!calledBeginDrag_ && !permitSkip_) return;
    // Handlers may add handlers; those hear from the next drag event on.
    const auto handlers = onDraging;
    for (const auto& h : handlers) {
        if (h) h(dragingPos, deltaDragVec);
    }
}

void DragArea::OnEndDrag(const Engine::PointerEvent& e) {
    if (!isEnable_) return;
    if (glm::length(deltaDragVec) > FlickDetectDist) {
        if (cbFlick) cbFlick(deltaDragVec);
        if (cbFlickDirection && deltaDragVec.x != 0.0f) {
            cbFlickDirection(deltaDragVec.x > 0.0f ? FlickDirection::Right : FlickDirection::Left);
        }
    }
    if (calledBeginDrag_ || permitSkip_) {
        if (cbDragEnd) cbDragEnd(ScreenPoint(e));
        calledBeginDrag_ = false;
    }
}

}  // namespace CommonFennelHC::UI
