#pragma once
// Turns the pointer drags on its UI element into callbacks, and a fast last
// step at the end of a drag into a flick. A flick is decided by the last
// movement step alone (longer than FlickDetectDist pixels), not by the drag as
// a whole. While switched off it ignores every pointer event.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace CommonFennelHC::UI {

enum class FlickDirection : int32_t { Right = 0, Left = 1 };

class DragArea : public Engine::Component {
public:
    static constexpr float FlickDetectDist = 7.0f;  // pixels

    Engine::Vec3 dragingPos{0.0f}, prevDragingPos{0.0f}, deltaDragVec{0.0f};  // screen pixels
    std::function<void(Engine::Vec3)> cbDragBegin, cbDragEnd;
    std::vector<std::function<void(Engine::Vec3, Engine::Vec3)>> onDraging;  // position, delta
    std::function<void(Engine::Vec3)> cbFlick;
    std::function<void(FlickDirection)> cbFlickDirection;

    bool IsEnable() const { return isEnable_; }
    bool IsPermitSkipSequenceCallBack() const { return permitSkip_; }
    bool IsCalledBeginDrag() const { return calledBeginDrag_; }
    void SetEnable(bool enable) { isEnable_ = enable; }
    // Lets drag and drag-end handlers run without a preceding drag begin.
    void PermitSkipSequenceCallback(bool permit) { permitSkip_ = permit; }

    void OnBeginDrag(const Engine::PointerEvent& e) override;
    void OnDrag(const Engine::PointerEvent& e) override;
    void OnEndDrag(const Engine::PointerEvent& e) override;

private:
    bool isEnable_ = false;
    bool permitSkip_ = false;
    bool calledBeginDrag_ = false;
};

}  // namespace CommonFennelHC::UI
