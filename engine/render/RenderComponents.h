#pragma once

namespace Engine {

class ComponentRegistry;

// Registers Camera, AspectCamera, MeshRenderer, DirectionalLight, ParticleEffect, TrailEffect
// and LineStrip under those names, with all their data fields.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace Engine
