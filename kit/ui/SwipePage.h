#pragma once
// A horizontal pager: a strip holding every page side by side, dragged by a
// DragArea and settled on a page when the drag ends: the flicked neighbour, or
// else the page nearest to where the strip was let go (the lower index when
// halfway). The strip glides there, covering MoveFixCoef-smoothstep of the rest
// each frame. One indicator dot per page; the current one is opaque.

#include "kit/ui/DragArea.h"

#include "engine/math/Math.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {
class UiImage;
class UiRect;
}  // namespace Engine

namespace CommonFennelHC::UI {

class SwipePage : public Engine::Component {
public:
    static constexpr float MoveFixCoef = 0.66f;       // smoothstep parameter per frame
    static constexpr float FixReachDistance = 1e-4f;  // canvas units
    static constexpr float OtherPageAlpha = 0.5f;

    Engine::Ref<Engine::UiRect> sampleUnitRect;  // one page's width
    Engine::Ref<DragArea> dragArea;
    Engine::Ref<Engine::UiRect> rectsParentRectTran;          // the strip
    std::vector<Engine::Ref<Engine::UiImage>> indicatorList;  // one dot per page
    std::vector<Engine::Vec3> fixPosList;                     // the strip's local position per page
    int32_t currIndex = 0;
    Engine::Vec3 currFixPos{0.0f};
    Engine::RoutineHandle moveFixPosRoutine;
    bool isFlicked = false;
    std::function<void(int)> cbFix;  // the page a glide settled on

    template <class V>
    void Fields(V& v) {
        v("sampleUnitRect", sampleUnitRect);
        v("dragArea", dragArea);
        v("rectsParentRectTran", rectsParentRectTran);
        v("indicatorList", indicatorList);
    }

    bool IsDraging() const { return isDraging_; }
    // Listens to the drag area, switches it on and lays the pages out.
    void Init();
    void ShowPage(int index, bool withAnim = true);
    int PageCount() const { return static_cast<int>(fixPosList.size()); }

private:
    void setPageCount(int count);
    void setCurrIndex(int index);
    void onDragBegin(Engine::Vec3 pos);
    void onDrag(Engine::Vec3 pos, Engine::Vec3 delta);
    void onFlickDirection(FlickDirection direction);
    void onDragEnd(Engine::Vec3 pos);
    int NearestPage() const;
    void StartGlide();
    void StopGlide();
    static Engine::Routine moveToFixPos(Engine::Ref<SwipePage> self);

    bool isDraging_ = false;
};

}  // namespace CommonFennelHC::UI
