#pragma once
// A development aid: logs the screen's width / height every frame.

#include "engine/scene/Component.h"

namespace Fennel {

class AspectRatioLogger : public Engine::Component {
public:
    AspectRatioLogger() { ReceiveFrameCallbacks(Engine::kUpdate); }

    template <class V>
    void Fields(V&) {}

protected:
    void Update() override;
};

}  // namespace Fennel
