#include "kit/ui/FadeManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Instantiate.h"

#include <memory>

namespace CommonFennelHC {

FadeManager* FadeManager::Instance() {
    if (instance) return instance.Get();
    Engine::TemplateLibrary& library = Engine::TemplateLibrary::Global();
    std::string ignored;
    // A game's own template wins, unless it is absent or does not load.
    bool custom = library.Exists(AssetPathCustom, ignored) && library.Load(AssetPathCustom) != nullptr;
    const char* path = custom ? AssetPathCustom : AssetPathDefault;
    Engine::SceneObject* root = Engine::Instantiate(Engine::TemplateRef{path});
    FadeManager* fade = root ? root->GetComponentInChildren<FadeManager>(true) : nullptr;
    if (!fade) {
        Engine::Log::Error(std::string("the fade template '") + path + "' has no FadeManager");
        return nullptr;
    }
    instance = fade;
    fade->init();
    return fade;
}

void FadeManager::SetAlphaOne() {
    FadeManagerBase::SetAlphaOne();
    if (loadingObj) loadingObj->SetActive(true);
}

void FadeManager::Open(Callback cb, float dur) {
    if (loadingObj) loadingObj->SetActive(false);
    FadeManagerBase::Open(std::move(cb), dur);
}

void FadeManager::Close(Callback cb, float dur, bool isShowLoadingObj) {
    StartFade(
        false,
        [this, cb = std::move(cb), isShowLoadingObj] {
            if (isShowLoadingObj && loadingObj) loadingObj->SetActive(true);
            if (cb) cb();
        },
        dur);
}

Engine::Routine FadeManager::CorOpen(float dur) {
    return OpenAndWait(this, dur);
}

Engine::Routine FadeManager::CorClose(float dur, bool isShowLoadingObj) {
    return CloseAndWait(this, dur, isShowLoadingObj);
}

// The fades start when these routines first run, not when they are made. The
// finished flag is shared with the fade's callback: the waiting routine may be
// gone before the fade ends.
Engine::Routine FadeManager::OpenAndWait(Engine::Ref<FadeManager> self, float dur) {
    if (!self) co_return;
    auto opened = std::make_shared<bool>(false);
    self->Open([opened] { *opened = true; }, dur);
    while (!*opened)
        co_await Engine::NextFrame();
}

Engine::Routine FadeManager::CloseAndWait(Engine::Ref<FadeManager> self, float dur, bool isShowLoadingObj) {
    if (!self) co_return;
    auto closed = std::make_shared<bool>(false);
    self->Close([closed] { *closed = true; }, dur, isShowLoadingObj);
    while (!*closed)
        co_await Engine::NextFrame();
}

}  // namespace CommonFennelHC
