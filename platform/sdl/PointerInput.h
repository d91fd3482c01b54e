#pragma once
// SDL events to the engine's input state. Mouse and touch both drive the one primary pointer:
// the first finger down, or the mouse while no finger is down.
#include <SDL.h>

#include "engine/input.h"

namespace platform {

class PointerInput {
public:
    // Applies one event. Returns false when it asks the game to quit.
    //
    // Positions arrive already in logical 1280 x 720 pixels: with a logical size set, SDL's
    // renderer rewrites mouse coordinates, and finger coordinates into 0..1 of the letterboxed
    // view, before the event is queued. Converting them again would be wrong.
    bool Handle(const SDL_Event& e, engine::Input& in);
    // Lets go of a held pointer (focus lost, app sent to the background) so no drag sticks.
    void Cancel(engine::Input& in);
    bool fingerDown() const { return fingerDown_; }

private:
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool mouseDown_ = false;
};

}  // namespace platform
