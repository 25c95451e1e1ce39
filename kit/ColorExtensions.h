/*
 * Builds a copy of a colour with one channel replaced and the other three kept; nothing is clamped
 * and the caller's colour stays unchanged.
 */
#pragma once

#include "engine/math/Math.h"

namespace CommonFennelHC {

class ColorExtensions {
public:
    static Engine::Rgba OfAlpha(Engine::Rgba c, float a) { return {c.r, c.g, c.b, a}; }
    static Engine::Rgba OfR(Engine::Rgba c, float r) { return {r, c.g, c.b, c.a}; }
    static Engine::Rgba OfG(Engine::Rgba c, float g) { return {c.r, g, c.b, c.a}; }
    static Engine::Rgba OfB(Engine::Rgba c, float b) { return {c.r, c.g, b, c.a}; }
};

}  // namespace CommonFennelHC
