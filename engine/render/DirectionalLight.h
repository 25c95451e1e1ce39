#pragma once
// The scene's one sun: it shines along its transform's forward axis. Without one
// the renderer uses a default light from above and behind the viewer's left.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace Engine {

class DirectionalLight : public Component {
public:
    Rgba colour{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.8f;                        // multiplies the colour
    Rgba skyAmbient{0.46f, 0.49f, 0.56f, 1.0f};    // ambient light on faces pointing up
    Rgba groundAmbient{0.32f, 0.3f, 0.28f, 1.0f};  // ambient light on faces pointing down
    bool shadows = true;                           // cast shadows from opaque renderers
    float shadowStrength = 0.55f;                  // 0 no darkening .. 1 black shadows
    float shadowDistance = 40.0f;                  // scene units around the camera's focus that get shadows

    template <class V>
    void Fields(V& v) {
        v("colour", colour);
        v("intensity", intensity);
        v("skyAmbient", skyAmbient);
        v("groundAmbient", groundAmbient);
        v("shadows", shadows);
        v("shadowStrength", shadowStrength);
        v("shadowDistance", shadowDistance);
    }
};

}  // namespace Engine
