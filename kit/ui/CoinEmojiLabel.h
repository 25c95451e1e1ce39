#pragma once
// A text label that shows a count after an inline coin icon.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

namespace Engine {
class UiText;
}

namespace CommonFennelHC::UI {

class CoinEmojiLabel : public Engine::Component {
public:
    static constexpr const char* CoinTag = "<sprite=\"Coin\" index=0>";

    Engine::Ref<Engine::UiText> text;
    std::string emojiTag = CoinTag;

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("emojiTag", emojiTag);
    }

    void SetTag(const std::string& tag) { emojiTag = tag; }
    void SetCount(int count);                                                    // icon, count
    void SetText(const std::string& str);                                        // the text as given
    void SetCountWithPlus(int count);                                            // icon, "+", count
    void SetCountWithBreak(int count);                                           // icon, line break, count
    void SetCountWithNoThanks(int count, const std::string& msg = "no thanks");  // msg, icon, "+", count
};

}  // namespace CommonFennelHC::UI
