/*
 * Builds the label strings around emojiTag; all of them go through SetText, which does nothing
 * when no text element is linked.
 */
#include "kit/ui/CoinEmojiLabel.h"

#include "engine/ui/UiText.h"

namespace CommonFennelHC::UI {

void CoinEmojiLabel::SetText(const std::string& str) {
    if (text) text->SetText(str);
}

void CoinEmojiLabel::SetCount(int count) {
    SetText(emojiTag + std::to_string(count));
}

void CoinEmojiLabel::SetCountWithPlus(int count) {
    SetText(emojiTag + "+" + std::to_string(count));
}

void CoinEmojiLabel::SetCountWithBreak(int count) {
    SetText(emojiTag + "\n" + std::to_string(count));
}

void CoinEmojiLabel::SetCountWithNoThanks(int count, const std::string& msg) {
    // No space is inserted between the message and the icon; a caller wanting one includes it in
    // msg.
    SetText(msg + emojiTag + "+" + std::to_string(count));
}

}  // namespace CommonFennelHC::UI
