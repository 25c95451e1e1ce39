/*
 * Answers touch queries from device fingers when there are any and otherwise from the left mouse
 * button. Each query rebuilds the finger list from the engine's touches, leaving out the mouse's
 * own entry, and picks its source from whether that list is empty. Only the UI-aware query carries
 * state from one call to the next: the covering flag it stores when a touch begins.
 */
#include "kit/MultiPlatformTouchUtils.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/PointerDispatcher.h"

#include <exception>
#include <string>
#include <vector>

namespace CommonFennelHC {
namespace {

using Engine::Input;
using Engine::MouseButton;

bool MouseInvolved() {
    return Input::GetMouseButton(MouseButton::Left) || Input::GetMouseButtonDown(MouseButton::Left) ||
           Input::GetMouseButtonUp(MouseButton::Left);
}

// The engine lists the held mouse among the touches; a device finger is any
// other touch. The mouse's touch is the one at the mouse position.
std::vector<const Engine::Touch*> DeviceTouches() {
    std::vector<const Engine::Touch*> out;
    // With the mouse idle this starts true, so no touch is dropped. Otherwise only the first touch
    // at the mouse position is, and a second one there still counts as a finger.
    bool mouseSkipped = !MouseInvolved();
    for (const Engine::Touch& t : Input::Touches()) {
        if (!mouseSkipped && t.position == Input::MousePosition()) {
            mouseSkipped = true;
            continue;
        }
        out.push_back(&t);
    }
    return out;
}

const Engine::Touch* DeviceTouch(int i) {
    std::vector<const Engine::Touch*> touches = DeviceTouches();
    if (i < 0 || i >= static_cast<int>(touches.size())) return nullptr;
    return touches[static_cast<size_t>(i)];
}

// Casts by number, so the phases in TouchInfo must keep the same values as in Engine::TouchPhase.
TouchInfo FromPhase(Engine::TouchPhase phase) {
    return static_cast<TouchInfo>(static_cast<int32_t>(phase));
}

// The press is tested before the hold, so a frame in which both are true reports Began and not
// Moved.
TouchInfo MouseState() {
    if (Input::GetMouseButtonDown(MouseButton::Left)) return TouchInfo::Began;
    if (Input::GetMouseButton(MouseButton::Left)) return TouchInfo::Moved;
    if (Input::GetMouseButtonUp(MouseButton::Left)) return TouchInfo::Ended;
    return TouchInfo::None;
}

}  // namespace

bool MultiPlatformTouchUtils::IsEditorMouse() {
    return DeviceTouches().empty();
}

int MultiPlatformTouchUtils::touchCount() {
    if (IsEditorMouse()) return MouseInvolved() ? 1 : 0;
    return static_cast<int>(DeviceTouches().size());
}

TouchInfo MultiPlatformTouchUtils::GetTouch(int i) {
    // The index is ignored here: while the mouse stands in, every `i` gives the mouse's state.
    if (IsEditorMouse()) return MouseState();
    const Engine::Touch* t = DeviceTouch(i);
    return t ? FromPhase(t->phase) : TouchInfo::None;
}

// Moved and Ended reuse the answer stored at Began, so callers must poll in the frame a touch
// begins; otherwise the flag still holds an earlier touch's answer.
TouchInfo MultiPlatformTouchUtils::GetTouchWithGUI(int i) {
    if (IsEditorMouse()) {
        TouchInfo state = MouseState();
        if (state == TouchInfo::Began) {
            checkObjCovering(-1);
            return isObjCovering ? TouchInfo::None : TouchInfo::Began;
        }
        if (state == TouchInfo::None) return TouchInfo::None;
        return isObjCovering ? TouchInfo::None : state;
    }
    const Engine::Touch* t = DeviceTouch(i);
    if (t == nullptr) return TouchInfo::None;
    // The UI names pointers by finger id, and a finger's id is not its place in
    // the list once an earlier finger has lifted: ask about this touch's own id.
    if (t->phase == Engine::TouchPhase::Began) checkObjCovering(t->fingerId);
    return isObjCovering ? TouchInfo::None : FromPhase(t->phase);
}

void MultiPlatformTouchUtils::checkObjCovering(int fingerId) {
    try {
        isObjCovering = Engine::PointerDispatcher::IsPointerOverUi(fingerId);
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("IsPointerOverUi failed: ") + e.what());
        Engine::Log::Error("カバーオブジェクトを検知しない扱いでエラーハンドルします。");
        // A failed UI test counts as not covered, so the touch is still reported instead of being
        // swallowed.
        isObjCovering = false;
    }
}

Engine::Vec3 MultiPlatformTouchUtils::GetTouchPosition(int i) {
    if (IsEditorMouse()) {
        // An idle mouse gives zero and leaves PreviousPosition at the last position returned.
        if (GetTouch(i) == TouchInfo::None) return Engine::Vec3(0.0f);
        PreviousPosition = Engine::Vec3(Input::MousePosition(), 0.0f);
        return PreviousPosition;
    }
    const Engine::Touch* t = DeviceTouch(i);
    if (t == nullptr) return Engine::Vec3(0.0f);
    TouchPosition = Engine::Vec3(t->position, 0.0f);
    return TouchPosition;
}

}  // namespace CommonFennelHC
