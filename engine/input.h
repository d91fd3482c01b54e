#pragma once
// Input state for one frame, filled by the platform (or a script) before the frame runs.
// Positions are logical pixels of the whole screen, origin top left. A logical pixel is one of
// the 1280 x 720 reference's: the screen is the reference grown on one side to the screen's
// shape (2400 x 1080 pixels are 1600 x 720 logical, 1024 x 768 are 1280 x 960), with the
// reference in the middle (see ScreenFit, ReferenceOrigin).
#include <string>

#include "engine/math.h"

namespace engine {

inline constexpr float kRefWidth = 1280.0f;
inline constexpr float kRefHeight = 720.0f;

// The logical size of a screen of w x h pixels (any positive size; a 16:9 one gives the
// reference itself). Never smaller than the reference on either side.
inline Vec2 ScreenFit(float w, float h) {
    if (!(w > 0) || !(h > 0)) return {kRefWidth, kRefHeight};
    float aspect = w / h;
    if (aspect >= kRefWidth / kRefHeight) return {kRefHeight * aspect, kRefHeight};
    return {kRefWidth, kRefWidth / aspect};
}
// Where the reference's top left lies on a screen of that logical size: half the extra room.
inline Vec2 ReferenceOrigin(Vec2 screen) {
    return {(screen.x > kRefWidth ? screen.x - kRefWidth : 0) * 0.5f,
            (screen.y > kRefHeight ? screen.y - kRefHeight : 0) * 0.5f};
}

// How far in from each edge of the screen a control must stay to be clear of a notch, rounded
// corners or the system's gesture bars, in logical pixels.
struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct Input {
    // The whole screen in logical pixels (the platform keeps it current; 16:9 by default).
    Vec2 screen{kRefWidth, kRefHeight};
    // The screen's safe area (the platform keeps it current where the system tells it; none by
    // default). Anchored controls stay inside it; full-screen layers still reach every edge.
    Insets safe;
    // The primary pointer: the first finger, or the mouse.
    Vec2 pointer{0, 0};
    bool pointerHeld = false;
    bool pointerDown = false;  // went down this frame
    bool pointerUp = false;    // went up this frame
    bool backDown = false;     // back key (Escape) went down this frame
    bool quitRequested = false;
    std::string textTyped;     // text typed this frame (for focused input fields)
    bool backspace = false, deleteKey = false, leftKey = false, rightKey = false, enterKey = false;
    // Mouse-wheel turns this frame, in logical pixels to scroll: positive shows what lies below
    // (the wheel turned towards the player), over the scroll view under the pointer.
    float wheel = 0;
    bool fullScreenKey = false;  // F11 or Alt+Enter went down this frame

    // A keyboard or a game controller played without a pointer (engine/ui/navigation.cpp).
    struct Pad {
        // A step this frame: the arrow keys (with the key's repeat) or the D-pad.
        bool up = false, down = false, left = false, right = false;
        bool arrows = false;                  // the step came from the arrow keys
        bool controller = false;              // the step or press came from a game controller's D-pad or A
        bool next = false, previous = false;  // Tab, Shift+Tab
        bool press = false;                   // Enter, Space or A went down this frame
        bool held = false;                    // Enter, Space or A is held
        Vec2 move{0, 0};                      // -1..1 on each axis: the arrow keys held, or the left stick
    } pad;

    // Called by the runtime when a frame ends: edge flags only last one frame.
    void EndFrame() {
        pointerDown = pointerUp = backDown = false;
        textTyped.clear();
        backspace = deleteKey = leftKey = rightKey = enterKey = false;
        wheel = 0;
        fullScreenKey = false;
        pad.up = pad.down = pad.left = pad.right = pad.arrows = pad.controller = pad.next = pad.previous = pad.press = false;
    }
    void Press(Vec2 p) { pointer = p; pointerDown = true; pointerHeld = true; }
    void Move(Vec2 p) { pointer = p; }
    void Release() { pointerUp = true; pointerHeld = false; }
};

}  // namespace engine
