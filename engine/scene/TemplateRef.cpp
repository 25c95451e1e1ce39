/*
 * Resolves a non-empty path through the global library; empty gives null.
 */
#include "engine/scene/TemplateRef.h"

#include "engine/scene/Template.h"

namespace Engine {

const Template* TemplateRef::Get() const {
    return path.empty() ? nullptr : TemplateLibrary::Global().Load(path);
}

}  // namespace Engine
