#pragma once
// SDL events to the engine's input state. Mouse and touch both drive the one primary pointer:
// the first finger down, or the mouse while no finger is down.
#include <SDL.h>

#include <vector>

#include "engine/input.h"

namespace platform {

class PointerInput {
public:
    PointerInput() = default;
    ~PointerInput();  // closes the game controllers it opened
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;
    // Applies one event. Returns false when it asks the game to quit.
    //
    // Positions arrive already in logical 1280 x 720 pixels: with a logical size set, SDL's
    // renderer rewrites mouse coordinates, and finger coordinates into 0..1 of the letterboxed
    // view, before the event is queued. Converting them again would be wrong.
    bool Handle(const SDL_Event& e, engine::Input& in);
    // Lets go of a held pointer (focus lost, app sent to the background) so no drag sticks.
    void Cancel(engine::Input& in);
    bool fingerDown() const { return fingerDown_; }
    // The game controllers open now (opened as they are plugged in, closed as they go).
    int controllers() const { return static_cast<int>(pads_.size()); }

private:
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool mouseDown_ = false;
    void PadLevels(engine::Input& in) const;  // held and move from the keys and the stick
    std::vector<SDL_GameController*> pads_;
    bool keyUp_ = false, keyDown_ = false, keyLeft_ = false, keyRight_ = false, keyHeld_ = false, padA_ = false;
    engine::Vec2 stick_{0, 0};
};

}  // namespace platform
