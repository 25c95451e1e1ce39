#pragma once
// A whole texture over the element's rectangle: a file named in data, or a
// texture set from code (a reward picture, a skin).

#include "engine/ui/UiGraphic.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

class UiRawImage : public UiGraphic {
public:
    std::string texture;   // resource path under content/, empty for none
    Vec2 uvTopLeft{0.0f};  // the part of the texture shown
    Vec2 uvBottomRight{1.0f};

    template <class V>
    void Fields(V& v) {
        v("texture", texture);
        v("colour", colour);
        v("raycastTarget", raycastTarget);
        v("uvTopLeft", uvTopLeft);
        v("uvBottomRight", uvBottomRight);
    }

    // A texture from code, shown in place of the path; null goes back to the path.
    void SetTexture(std::shared_ptr<const Texture> t) { override_ = std::move(t); }
    std::shared_ptr<const Texture> GetTexture() const;

    void Draw(UiDrawContext& context) override;

private:
    std::shared_ptr<const Texture> override_;
};

}  // namespace Engine
