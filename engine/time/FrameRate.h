#pragma once
// The frame pacing the window loop follows: a target frame rate and a
// vertical-sync count. Headless runs ignore both.

namespace Engine {

class FrameRate {
public:
    // Frames per second to aim for; -1 or 0: as fast as the display allows.
    static int Target();
    static void SetTarget(int fps);
    // 0: no vertical sync; 1: wait for every vertical blank.
    static int VSyncCount();
    static void SetVSyncCount(int count);
};

}  // namespace Engine
