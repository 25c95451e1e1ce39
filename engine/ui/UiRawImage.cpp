/*
 * Draws one texture as a single quad, with a texture set from code ahead of the path; with
 * neither, the quad has a null texture.
 */
#include "engine/ui/UiRawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"

namespace Engine {

std::shared_ptr<const Texture> UiRawImage::GetTexture() const {
    if (override_) return override_;
    return texture.empty() ? nullptr : Texture::Load(texture);
}

void UiRawImage::Draw(UiDrawContext& context) {
    UiBox box = Box(context);
    AddQuad(context, box.min, box.max, uvTopLeft, uvBottomRight, TintedColour(context), GetTexture());
}

}  // namespace Engine
