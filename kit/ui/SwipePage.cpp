/*
 * Moves a strip of pages under the finger and lets it glide to a page afterwards. Init subscribes
 * to the drag area and computes one resting position per page. Drag events then shift the strip, a
 * flick or the nearest position picks currIndex and currFixPos, and a routine closes the remaining
 * distance and reports through cbFix. Only one glide is meant to run at a time, so each new drag
 * or glide first stops the old one.
 */
#include "kit/ui/SwipePage.h"

#include "kit/ColorExtensions.h"
#include "kit/TransformExtensions.h"
#include "kit/ui/UiRectExtensions.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

#include <cmath>

namespace CommonFennelHC::UI {
namespace {

float SmoothStep(float from, float to, float t) {
    t = Engine::Clamp01(t);
    // The curve 3t² - 2t³ gives about 0.73 for t = 0.66, so a glide with 100 units to go has about
    // 27 left after one frame and 7 after two.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace

void SwipePage::Init() {
    Engine::Ref<SwipePage> self(this);
    if (dragArea) {
        dragArea->cbDragBegin = [self](Engine::Vec3 p) {
            if (self) self->onDragBegin(p);
        };
        dragArea->cbDragEnd = [self](Engine::Vec3 p) {
            if (self) self->onDragEnd(p);
        };
        dragArea->cbFlickDirection = [self](FlickDirection d) {
            if (self) self->onFlickDirection(d);
        };
        dragArea->onDraging.push_back([self](Engine::Vec3 p, Engine::Vec3 d) {
            if (self) self->onDrag(p, d);
        });
        dragArea->SetEnable(true);
    }
    // The number of dots decides the number of pages; without dots there are no positions and
    // ShowPage does nothing.
    setPageCount(static_cast<int>(indicatorList.size()));
}

void SwipePage::setPageCount(int count) {
    // Emptied before the checks, so a failed layout leaves PageCount at 0 and not at an outdated
    // value.
    fixPosList.clear();
    if (!sampleUnitRect || !rectsParentRectTran || count <= 0) return;
    const float w = sampleUnitRect->Size().x;
    UiRectExtensions::SetWidth(*rectsParentRectTran, w * static_cast<float>(count));
    rectsParentRectTran->GetTransform().SetLocalPosition(Engine::Vec3(0.0f));
    const float stripWidth = rectsParentRectTran->SizeDelta().x;
    for (int i = 0; i < count; ++i) {
        // Positions are for a strip centred on its origin, so page 0 needs the largest x. With
        // three pages of width 100 and a strip of 300, they are 100, 0 and -100.
        fixPosList.emplace_back(w * static_cast<float>(count - 1 - i) - (stripWidth - w) * 0.5f, 0.0f, 0.0f);
    }
    ShowPage(0, false);
}

void SwipePage::setCurrIndex(int index) {
    currIndex = index;
    if (indicatorList.empty() || !indicatorList.front()) return;
    // The first dot lends its colour to the others. Its own alpha may be dimmed already, but
    // OfAlpha replaces that for each dot.
    const Engine::Rgba colour = indicatorList.front()->colour;
    for (size_t i = 0; i < indicatorList.size(); ++i) {
        if (!indicatorList[i]) continue;
        indicatorList[i]->colour =
            ColorExtensions::OfAlpha(colour, static_cast<int>(i) == index ? 1.0f : OtherPageAlpha);
    }
}

void SwipePage::ShowPage(int index, bool withAnim) {
    if (index < 0 || index >= PageCount()) return;
    setCurrIndex(index);
    currFixPos = fixPosList[static_cast<size_t>(index)];
    if (!withAnim) {
        // A running glide would pull the strip on after the jump. This path does not call cbFix,
        // so the page laid out by Init is not reported.
        StopGlide();
        if (rectsParentRectTran)
            TransformExtensions::SetLocalPositionX(rectsParentRectTran->GetTransform(), currFixPos.x);
        return;
    }
    StartGlide();
}

void SwipePage::onDragBegin(Engine::Vec3) {
    isDraging_ = true;
    // Otherwise the glide would keep pulling the strip away from the finger.
    StopGlide();
}

void SwipePage::onDrag(Engine::Vec3, Engine::Vec3 delta) {
    isDraging_ = true;
    if (rectsParentRectTran)
        TransformExtensions::AddLocalPositionX(rectsParentRectTran->GetTransform(), delta.x);
}

void SwipePage::onFlickDirection(FlickDirection direction) {
    // Set even when there is no neighbour, so a right flick on page 0 returns to page 0 without a
    // search for the nearest page.
    isFlicked = true;
    // Flicking right drags the strip right and uncovers the page before; flicking left uncovers
    // the one after.
    if (direction == FlickDirection::Right && currIndex > 0) setCurrIndex(currIndex - 1);
    if (direction == FlickDirection::Left && currIndex < PageCount() - 1) setCurrIndex(currIndex + 1);
    if (currIndex >= 0 && currIndex < PageCount()) currFixPos = fixPosList[static_cast<size_t>(currIndex)];
}

void SwipePage::onDragEnd(Engine::Vec3) {
    isDraging_ = false;
    // A flick has already chosen the page, so it must be reported before the drag ends to count.
    // The flag is cleared below for the next drag.
    if (!isFlicked) {
        const int nearest = NearestPage();
        if (nearest >= 0) {
            setCurrIndex(nearest);
            currFixPos = fixPosList[static_cast<size_t>(nearest)];
        }
    }
    StartGlide();
    isFlicked = false;
}

int SwipePage::NearestPage() const {
    if (!rectsParentRectTran) return -1;
    const Engine::Vec3 at = rectsParentRectTran->GetTransform().LocalPosition();
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < PageCount(); ++i) {
        const float d = glm::distance(at, fixPosList[static_cast<size_t>(i)]);
        // With resting positions 100, 0 and -100, a strip let go at -60 is 160, 60 and 40 away, so
        // page 2 wins. Without a strip or pages the result is -1.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void SwipePage::StartGlide() {
    StopGlide();
    // The routine gets a reference to this component, so it can notice when the component is gone.
    if (Object().IsActiveInHierarchy()) moveFixPosRoutine = StartRoutine(moveToFixPos(this));
}

void SwipePage::StopGlide() {
    if (moveFixPosRoutine) StopRoutine(moveFixPosRoutine);
    moveFixPosRoutine = {};
}

Engine::Routine SwipePage::moveToFixPos(Engine::Ref<SwipePage> self) {
    // Only x moves: the glide never touches the strip's y or z.
    while (self && self->rectsParentRectTran &&
           std::abs(self->rectsParentRectTran->GetTransform().LocalPosition().x - self->currFixPos.x) >
               FixReachDistance) {
        Engine::Transform& t = self->rectsParentRectTran->GetTransform();
        TransformExtensions::SetLocalPositionX(
            t, SmoothStep(t.LocalPosition().x, self->currFixPos.x, MoveFixCoef));
        // The component or strip may vanish during this wait, so the loop condition tests both
        // again. It also rereads currFixPos, so a changed target is followed.
        co_await Engine::NextFrame();
    }
    if (!self) co_return;
    if (self->rectsParentRectTran) {
        // Removes the last remainder, up to FixReachDistance, so that the strip rests exactly on
        // the page.
        TransformExtensions::SetLocalPositionX(self->rectsParentRectTran->GetTransform(), self->currFixPos.x);
    }
    // Runs even if the strip was already in place and the loop made no pass, so letting go without
    // moving still reports the page.
    if (self->cbFix) self->cbFix(self->currIndex);
}

}  // namespace CommonFennelHC::UI
