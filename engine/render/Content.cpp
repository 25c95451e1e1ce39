#include "engine/render/Content.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"

namespace Engine {

std::string Content::Root() {
    return TemplateLibrary::Global().ContentRoot().string();
}

std::string Content::Path(std::string_view relative) {
    // Paths come from scene data: nothing outside the content folder may be named.
    std::string path(relative);
    if (!TemplateLibrary::IsSafeResourcePath(path)) {
        Log::Error("resource '" + path + "' is not a path inside the content folder; it is not read");
        return {};
    }
    return (TemplateLibrary::Global().ContentRoot() / path).string();
}

}  // namespace Engine
