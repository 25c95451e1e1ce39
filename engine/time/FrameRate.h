#pragma once
// The frame pacing the window loop follows: a target frame rate and a
// vertical-sync count. Headless runs ignore both.

namespace Engine {

class FrameRate {
public:
    // Frames per second to aim for; -1 or 0: as fast as the display allows.
    static int Target() { return target_; }
    static void SetTarget(int fps) { target_ = fps; }
    // 0: no vertical sync; 1: wait for every vertical blank.
    static int VSyncCount() { return vsync_; }
    static void SetVSyncCount(int count) { vsync_ = count < 0 ? 0 : count; }

private:
    static inline int target_ = -1;
    static inline int vsync_ = 1;
};

}  // namespace Engine
