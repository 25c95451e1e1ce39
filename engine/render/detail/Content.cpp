#include "engine/render/detail/Content.h"

#include "engine/log/Log.h"
#include "engine/scene/Template.h"

namespace Engine {

std::string Content::Root() {
    return TemplateLibrary::Global().ContentRoot().string();
}

std::string Content::Path(std::string_view relative) {
    // Paths come from scene data: nothing outside the content folder may be named.
    std::string error;
    std::filesystem::path file = TemplateLibrary::Global().InsideContent(std::string(relative), error);
    if (file.empty()) {
        Log::Error("resource " + error + "; it is not read");
        return {};
    }
    return file.string();
}

}  // namespace Engine
