/*
 * Lights a row of indicators up to a count, either at once or with the newly gained ones flipped
 * on in turn.
 */
#include "kit/ui/UnlockKeyDisplay.h"

namespace CommonFennelHC::UI {

void UnlockKeyDisplay::Set(int havingCount) {
    for (size_t i = 0; i < indicators.size(); ++i) {
        if (indicators[i]) indicators[i]->SetEnable(static_cast<int>(i) < havingCount);
    }
}

Engine::Routine UnlockKeyDisplay::CorSetWithAnim(int havingCount, int effectCount) {
    return Gain(this, havingCount, effectCount);
}

Engine::Routine UnlockKeyDisplay::Gain(Engine::Ref<UnlockKeyDisplay> self, int havingCount, int effectCount) {
    if (!self) co_return;
    // With 3 held and 1 gained, indices 0 and 1 light at once and index 2 then flips on.
    self->Set(havingCount - effectCount);
    for (int i = havingCount - effectCount; i < havingCount; ++i) {
        if (!self) co_return;
        if (i < 0 || i >= static_cast<int>(self->indicators.size()) ||
            !self->indicators[static_cast<size_t>(i)]) {
            // A gain larger than the count starts at a negative index, which is skipped.
            continue;
        }
        co_await self->indicators[static_cast<size_t>(i)]->CorSetEnableWithAnim(true);
    }
}

}  // namespace CommonFennelHC::UI
