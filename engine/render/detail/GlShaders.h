#pragma once
// GLSL ES 3.00 sources of the renderer's programs.

namespace Engine::Gl::Shaders {

// Instanced meshes: per-vertex position, normal, uv; per-instance model matrix and colour.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColour;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
out vec4 vShadowPosition;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = aUv;
    vColour = aColour;
    vShadowPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// With ONE_TAP defined after the first line (reduced shadows), each shadow-map
// lookup is one filtered tap, not four around the point.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
in vec4 vShadowPosition;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uShadowStrength;
out vec4 fragColour;

float Lightness() {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float z = p.z - 0.002;
#ifdef ONE_TAP
    return texture(uShadowMap, vec3(p.xy, z));
#else
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * texel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * texel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * texel, z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * texel, z));
    return sum * 0.25;
#endif
}

void main() {
    // Mesh uvs start at the bottom; images are stored top row first.
    vec4 base = vColour * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uToLight), 0.0);
    if (uShadows == 1 && diffuse > 0.0) diffuse *= mix(1.0, Lightness(), uShadowStrength);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    fragColour = vec4(base.rgb * (ambient + uLightColour * diffuse), base.a);
}
)";

// Meshes in a flat colour: the lit shader's per-pixel work (normal, light,
// shadow-map taps) is done by the software renderer even where it is not used.
inline constexpr const char* kMeshUnlitFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    // Mesh uvs start at the bottom; images are stored top row first.
    fragColour = vColour * texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Dynamic geometry: ribbons, lines and particles with vertex colours.
inline constexpr const char* kDynamicVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDynamicFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uRound;
out vec4 fragColour;
void main() {
    vec4 c = vColour * texture(uTexture, vUv);
    if (uRound == 1) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
        if (c.a <= 0.0) discard;
    }
    fragColour = c;
}
)";

// The UI pass: pixel positions with a bottom-left origin.
inline constexpr const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vUv);
}
)";

// The smaller 3D view stretched over the window: one triangle that covers
// it, each pixel filtered from the texels around its centre. A part drawn
// under a scissor comes out as the whole stretch would draw it there. The
// coordinates come interpolated, not from the pixel's position: Mesa's
// software renderer then draws it a seventh faster on two cores.
inline constexpr const char* kStretchVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    vUv = corner * 0.5;
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kStretchFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 fragColour;
void main() {
    fragColour = texture(uPicture, vUv);
}
)";

}  // namespace Engine::Gl::Shaders
