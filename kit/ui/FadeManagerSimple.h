#pragma once
// A fade that needs no template: it builds its own overlay canvas and black
// image, and starts closed (opaque, blocking the pointer) until Open is called.

#include "kit/ui/FadeManagerBase.h"

namespace CommonFennelHC {

class FadeManagerSimple : public FadeManagerBase {
public:
    static FadeManagerSimple* Instance();
    void setupCompnent();

private:
    static inline Engine::Ref<FadeManagerSimple> instance;
};

}  // namespace CommonFennelHC
