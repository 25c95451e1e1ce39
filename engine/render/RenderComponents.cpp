/*
 * Ties each render component class to the name it is registered under in the ComponentRegistry.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/AspectCamera.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineStrip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailEffect.h"
#include "engine/scene/ComponentRegistry.h"

namespace Engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<AspectCamera>("AspectCamera");
    registry.Register<DirectionalLight>("DirectionalLight");
    // The components that draw are registered under their base Renderable as well, which the
    // cameras and the light are not; a new drawable component follows the same pattern.
    registry.Register<MeshRenderer>("MeshRenderer").AlsoAs<MeshRenderer, Renderable>();
    registry.Register<ParticleEffect>("ParticleEffect").AlsoAs<ParticleEffect, Renderable>();
    registry.Register<TrailEffect>("TrailEffect").AlsoAs<TrailEffect, Renderable>();
    registry.Register<LineStrip>("LineStrip").AlsoAs<LineStrip, Renderable>();
}

}  // namespace Engine
