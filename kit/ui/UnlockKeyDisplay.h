#pragma once
// The row of keys: the first `havingCount` show held, the rest used.

#include "kit/ui/UnlockKeyIndicator.h"

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace CommonFennelHC::UI {

class UnlockKeyDisplay : public Engine::Component {
public:
    std::vector<Engine::Ref<UnlockKeyIndicator>> indicators;

    template <class V>
    void Fields(V& v) {
        v("indicators", indicators);
    }

    void Set(int havingCount);
    // The last `effectCount` of the held keys appear one after another with a pop.
    Engine::Routine CorSetWithAnim(int havingCount, int effectCount = 1);

private:
    static Engine::Routine Gain(Engine::Ref<UnlockKeyDisplay> self, int havingCount, int effectCount);
};

}  // namespace CommonFennelHC::UI
