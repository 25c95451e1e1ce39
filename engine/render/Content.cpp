#include "engine/render/Content.h"

#include "engine/scene/Template.h"

namespace Engine {

std::string Content::Root() {
    return TemplateLibrary::Global().ContentRoot().string();
}

std::string Content::Path(std::string_view relative) {
    if (!relative.empty() && relative.front() == '/') return std::string(relative);
    return (TemplateLibrary::Global().ContentRoot() / std::string(relative)).string();
}

}  // namespace Engine
