#pragma once
// Input state for one frame, filled by the platform (or a script) before the frame runs.
// Positions are logical pixels of the 1280 x 720 reference, origin top left.
#include <string>

#include "engine/math.h"

namespace engine {

inline constexpr float kRefWidth = 1280.0f;
inline constexpr float kRefHeight = 720.0f;

struct Input {
    // The primary pointer: the first finger, or the mouse.
    Vec2 pointer{0, 0};
    bool pointerHeld = false;
    bool pointerDown = false;  // went down this frame
    bool pointerUp = false;    // went up this frame
    bool backDown = false;     // back key (Escape) went down this frame
    bool quitRequested = false;
    std::string textTyped;     // text typed this frame (for focused input fields)
    bool backspace = false, deleteKey = false, leftKey = false, rightKey = false, enterKey = false;

    // Called by the runtime when a frame ends: edge flags only last one frame.
    void EndFrame() {
        pointerDown = pointerUp = backDown = false;
        textTyped.clear();
        backspace = deleteKey = leftKey = rightKey = enterKey = false;
    }
    void Press(Vec2 p) { pointer = p; pointerDown = true; pointerHeld = true; }
    void Move(Vec2 p) { pointer = p; }
    void Release() { pointerUp = true; pointerHeld = false; }
};

}  // namespace engine
