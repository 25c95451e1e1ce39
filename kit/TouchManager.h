#pragma once
// Turns the touches of each frame into gesture calls for a subclass: one-finger
// began / moved / stayed / ended / cancelled, a double tap (two beginnings less
// than DoubleTapSecond apart), a long touch (held nearly still for more than
// LongTouchSecond, once per touch) and PinchDelta, this frame's change of the
// distance between two fingers. Inert until BeginCheck. Touches that began over
// a UI element are not seen at all (see MultiPlatformTouchUtils).

#include "kit/TouchInfo.h"

#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"

#include <utility>

namespace CommonFennelHC {

class TouchManager : public Engine::Component {
public:
    static constexpr float DoubleTapSecond = 0.3f;       // seconds
    static constexpr float LongTouchSecond = 0.78f;      // seconds
    static constexpr float LongTouchPermitDelta = 3.0f;  // pixels per frame a long touch may drift

    TouchManager() { ReceiveFrameCallbacks(Engine::kUpdate); }

    TouchInfo info = TouchInfo::None, info2 = TouchInfo::None;
    Engine::Vec3 touchPos{0.0f}, touchPos2{0.0f};          // this frame, screen pixels
    Engine::Vec3 prevTouchPos{0.0f}, prevTouchPos2{0.0f};  // the previous processed frame
    Engine::Vec3 deltaPos{0.0f}, deltaPos2{0.0f};          // movement while moving, else zero
    float betweenMag = 0.0f, prevBetweenMag = 0.0f;
    bool isDoubleTapCheck = false;
    float doubleTapCheckSec = 0.0f;
    bool isLongTouchCheck = false;
    float longTouchCheckSec = 0.0f;

    float PinchDelta() const { return pinchDelta_; }
    bool IsCheck() const { return isCheck_; }
    void BeginCheck() { isCheck_ = true; }
    void StopCheck() { isCheck_ = false; }
    Engine::Vec3 DeltaPos() const { return deltaPos; }

    virtual void OnOneTouchBegan(Engine::Vec3 pos) { (void)pos; }
    virtual void OnOneTouchMoved(Engine::Vec3 pos) { (void)pos; }
    virtual void OnOneTouchStayed(Engine::Vec3 pos) { (void)pos; }
    virtual void OnOneTouchEnded(Engine::Vec3 pos) { (void)pos; }
    virtual void OnOneTouchCanceled(Engine::Vec3 pos) { (void)pos; }
    virtual void OnDoubleTap(Engine::Vec3 pos) { (void)pos; }
    virtual void OnLongTouchBegin(Engine::Vec3 pos) { (void)pos; }

    // For subclasses on the desktop: the up / down arrow keys pinch out / in by 10.
    void checkPinchEditor();
    // A ray from the main camera through `pos` into the physics world.
    bool isHit(Engine::Vec3 pos, Engine::RaycastHit& hit, float dist = Engine::Physics::kUnlimited) const;
    // The same ray: whether it hit, and the object of the collider hit (or null).
    std::pair<bool, Engine::SceneObject*> getHitInfo(Engine::Vec3 pos,
                                                     float dist = Engine::Physics::kUnlimited) const;

protected:
    void Update() override;

private:
    void Dispatch();
    void CheckDoubleTap();
    void CheckLongTouch(float dt);
    void CheckPinch();

    float pinchDelta_ = 0.0f;
    bool isCheck_ = false;
};

}  // namespace CommonFennelHC
