/*
 * Moves the rect's two offsets apart by the size change, split by the pivot; the one-axis setters
 * pass the other current dimension through SetSize.
 */
#include "kit/ui/UiRectExtensions.h"

#include "engine/ui/UiRect.h"

namespace CommonFennelHC {

void UiRectExtensions::SetSize(Engine::UiRect& trans, Engine::Vec2 newSize) {
    Engine::Vec2 change = newSize - trans.Size();
    Engine::Vec2 pivot = trans.Pivot();
    // Growing from 100 to 140 wide with pivot.x 0.25 moves the left edge 10 out and the right edge
    // 30.
    trans.SetOffsetMin(trans.OffsetMin() - Engine::Vec2(change.x * pivot.x, change.y * pivot.y));
    trans.SetOffsetMax(trans.OffsetMax() +
                       Engine::Vec2(change.x * (1.0f - pivot.x), change.y * (1.0f - pivot.y)));
}

void UiRectExtensions::SetWidth(Engine::UiRect& trans, float newSize) {
    SetSize(trans, {newSize, trans.Size().y});
}

void UiRectExtensions::SetHeight(Engine::UiRect& trans, float newSize) {
    SetSize(trans, {trans.Size().x, newSize});
}

}  // namespace CommonFennelHC
