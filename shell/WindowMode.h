#pragma once
// Full screen or a window: the player's choice, switched with F11 or Alt+Enter or in Settings,
// saved under "FULLSCREEN" and used when the game next opens its window.
#include "engine/runtime.h"

namespace WindowMode {

// The stored choice (false without a store).
bool Stored(const engine::Runtime& rt);
// Switches the window, where the program handed in one (Runtime::setFullScreen), and stores the
// choice.
void Set(engine::Runtime& rt, bool fullScreen);
// The other of the window's state (or of the stored choice, without a window).
void Toggle(engine::Runtime& rt);
// Whether the window is full screen now (the stored choice, without a window).
bool Now(const engine::Runtime& rt);

}  // namespace WindowMode
