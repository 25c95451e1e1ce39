#pragma once
// The fade the game uses: built from a template ("FennelHC/CustomCanvasFade"
// when a game supplies one, else "FennelHC/CanvasFade"), with a loading
// indicator that can show while the screen is closed.

#include "kit/ui/FadeManagerBase.h"

#include "engine/scene/SceneObject.h"

namespace CommonFennelHC {

class FadeManager : public FadeManagerBase {
public:
    static constexpr const char* AssetPathDefault = "FennelHC/CanvasFade";
    static constexpr const char* AssetPathCustom = "FennelHC/CustomCanvasFade";

    Engine::Ref<Engine::SceneObject> loadingObj;  // shown while closed, when asked for

    // The single instance, made from the template on first use. Null (after an
    // error line) when neither template yields a FadeManager.
    static FadeManager* Instance();

    void SetAlphaOne() override;
    void Open(Callback cb = {}, float dur = DefaultDur) override;
    void Close(Callback cb = {}, float dur = DefaultDur, bool isShowLoadingObj = false);
    // Routines to await: the fade starts when the routine first runs, and the
    // routine ends when the fade has finished.
    Engine::Routine CorOpen(float dur = DefaultDur);
    Engine::Routine CorClose(float dur = DefaultDur, bool isShowLoadingObj = false);

    template <class V>
    void Fields(V& v) {
        FadeManagerBase::Fields(v);
        v("loadingObj", loadingObj);
    }

private:
    static Engine::Routine OpenAndWait(Engine::Ref<FadeManager> self, float dur);
    static Engine::Routine CloseAndWait(Engine::Ref<FadeManager> self, float dur, bool isShowLoadingObj);

    static inline Engine::Ref<FadeManager> instance;
};

}  // namespace CommonFennelHC
