/*
 * Polls the touches once per Update and turns them into the virtual gesture calls. The first
 * finger drives the one-finger, double-tap and long-touch calls; the second is read only while
 * exactly two touches exist, for the pinch. The steps share the position fields, so the previous
 * positions are stored last, after the checks that measure movement from them.
 */
#include "kit/TouchManager.h"

#include "kit/MultiPlatformTouchUtils.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"

namespace CommonFennelHC {
namespace {

using Utils = MultiPlatformTouchUtils;

bool IsNoneOrBegan(TouchInfo t) {
    return t == TouchInfo::None || t == TouchInfo::Began;
}

}  // namespace

void TouchManager::Update() {
    if (!isCheck_) return;
    const float dt = Engine::Time::Delta();
    pinchDelta_ = 0.0f;
    // The timer runs before the no-touch return below, because the gap between two taps usually
    // has no finger down.
    if (isDoubleTapCheck) {
        doubleTapCheckSec += dt;
        if (doubleTapCheckSec >= DoubleTapSecond) isDoubleTapCheck = false;
    }
    if (Utils::touchCount() == 0) return;

    info = Utils::GetTouchWithGUI(0);
    touchPos = Utils::GetTouchPosition(0);
    // Handlers called from here still see the delta of the previous processed frame in DeltaPos();
    // OnLongTouchBegin, called later, sees the new one.
    Dispatch();
    // Only Moved yields a delta: at Began the previous position still belongs to an earlier touch
    // and would give a false jump.
    deltaPos = info == TouchInfo::Moved ? touchPos - prevTouchPos : Engine::Vec3(0.0f);
    CheckLongTouch(dt);
    if (Utils::touchCount() == 2) {
        info2 = Utils::GetTouchWithGUI(1);
        touchPos2 = Utils::GetTouchPosition(1);
        deltaPos2 = info2 == TouchInfo::Moved ? touchPos2 - prevTouchPos2 : Engine::Vec3(0.0f);
        CheckPinch();
    }
    prevTouchPos = touchPos;
    prevTouchPos2 = touchPos2;
}

void TouchManager::Dispatch() {
    switch (info) {
        case TouchInfo::Began:
            OnOneTouchBegan(touchPos);
            CheckDoubleTap();
            break;
        case TouchInfo::Moved:
            OnOneTouchMoved(touchPos);
            break;
        case TouchInfo::Stationary:
            OnOneTouchStayed(touchPos);
            break;
        case TouchInfo::Ended:
            OnOneTouchEnded(touchPos);
            break;
        case TouchInfo::Canceled:
            OnOneTouchCanceled(touchPos);
            break;
        case TouchInfo::None:
            break;
    }
}

void TouchManager::CheckDoubleTap() {
    if (!isDoubleTapCheck) {
        isDoubleTapCheck = true;
        doubleTapCheckSec = 0.0f;
        return;
    }
    // A second beginning 0.2 s after the first fires and clears the flag, so a third tap starts a
    // new pair instead of firing again.
    if (doubleTapCheckSec < DoubleTapSecond) {
        isDoubleTapCheck = false;
        OnDoubleTap(touchPos);
    }
}

void TouchManager::CheckLongTouch(float dt) {
    if (info == TouchInfo::Began) {
        isLongTouchCheck = true;
        longTouchCheckSec = 0.0f;
        return;
    }
    if (!isLongTouchCheck) return;
    const float moved = glm::length(deltaPos);
    // Drift is judged per frame, not in total: many steps of 2 pixels keep the touch alive, while
    // one step of 4 ends it.
    if (info == TouchInfo::Ended || info == TouchInfo::Canceled || moved > LongTouchPermitDelta) {
        isLongTouchCheck = false;
        return;
    }
    if (info == TouchInfo::Stationary || (info == TouchInfo::Moved && moved < LongTouchPermitDelta)) {
        longTouchCheckSec += dt;
    }
    if (longTouchCheckSec > LongTouchSecond) {
        // Cleared before the call, so holding on does not fire again until another Began.
        isLongTouchCheck = false;
        OnLongTouchBegin(touchPos);
    }
}

void TouchManager::CheckPinch() {
    // A finger that has just begun has no previous position of its own to compare with.
    if (IsNoneOrBegan(info) || IsNoneOrBegan(info2)) return;
    betweenMag = glm::distance(touchPos, touchPos2);
    prevBetweenMag = glm::distance(prevTouchPos, prevTouchPos2);
    // Positive when the fingers part: a distance going from 100 to 110 pixels gives 10.
    pinchDelta_ = betweenMag - prevBetweenMag;
}

void TouchManager::checkPinchEditor() {
    // While checking is on, Update zeroes pinchDelta_, so a value set before it in the same frame
    // is lost.
    if (Engine::Input::GetKey(Engine::Key::Up)) {
        pinchDelta_ = 10.0f;
    } else if (Engine::Input::GetKey(Engine::Key::Down)) {
        pinchDelta_ = -10.0f;
    }
}

bool TouchManager::isHit(Engine::Vec3 pos, Engine::RaycastHit& hit, float dist) const {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr) return false;
    Engine::Ray ray = camera->RayFromScreen(Engine::Vec2(pos));
    return Engine::Physics::RayCast(ray.origin, ray.direction, dist, Engine::Physics::kAllLayers, hit);
}

std::pair<bool, Engine::SceneObject*> TouchManager::getHitInfo(Engine::Vec3 pos, float dist) const {
    Engine::RaycastHit hit;
    if (!isHit(pos, hit, dist)) return {false, nullptr};
    return {true, hit.collider ? &hit.collider->Object() : nullptr};
}

}  // namespace CommonFennelHC
