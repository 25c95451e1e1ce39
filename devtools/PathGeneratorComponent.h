#pragma once
// Data for laying out track pieces with a level-building tool: the piece
// template, the spacing of the nodes and the heights along the path. Nothing at
// run time reads it.

#include "devtools/PathGeneratorHeighPoint.h"

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

#include <vector>

namespace Engine {
class SceneObject;
}

namespace Util {

class PathGeneratorComponent : public Engine::Component {
public:
    Engine::TemplateRef meshModel;
    float distanceBetweenNode = 1.0f;  // scene units
    std::vector<PathGeneratorHeighPoint> heights;
    std::vector<Engine::Ref<Engine::SceneObject>> meshInstances;

    template <class V>
    void Fields(V& v) {
        v("meshModel", meshModel);
        v("distanceBetweenNode", distanceBetweenNode);
        v("heights", heights);
        v("meshInstances", meshInstances);
    }
};

}  // namespace Util
