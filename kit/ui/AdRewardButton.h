#pragma once
// The "watch an ad" button of an ad offer: a CoinEmojiButton of its own type.

#include "kit/ui/CoinEmojiButton.h"

namespace CommonFennelHC::UI {

class AdRewardButton : public CoinEmojiButton {};

}  // namespace CommonFennelHC::UI
