#pragma once
// The kit's gallery: a scene with the chest bonus, the skin collection, the
// gauges and the UI animations on buttons, and a touch-drawing area, one page
// each behind a tab bar (or the keys 1 to 4), so every piece can be tried with
// the mouse. F3 shows the debug shapes of the drawing page.

#include <cstdint>
#include <string>

namespace Fennel::App {

// Opens the gallery on its first page, in a window or (headless) without one.
// `frames` 0 runs until the window is closed (headless: 600 frames). With a
// `screenshot` path the last frame is written there as a PNG (headless runs
// draw offscreen); the page then first plays a short scripted tour so the
// picture shows it in use. Returns 0, or 1 when the scene or the picture fails.
int RunGallery(bool headless, const std::string& screenshot, uint64_t frames);
// The same on a named page: "chests", "skins", "gauges" or "draw".
int RunGallery(bool headless, const std::string& screenshot, uint64_t frames, const std::string& page);
// The component types the gallery's scene data uses (the kit's and its own).
void RegisterGalleryComponents();

}  // namespace Fennel::App
