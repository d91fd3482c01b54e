#include "platform/sdl/PointerInput.h"

namespace platform {
namespace {
constexpr float kWheelPixels = 60;
// Fingers come in 0..1 of the whole window, which the logical screen fills exactly.
engine::Vec2 FingerPos(const SDL_TouchFingerEvent& f, engine::Vec2 screen) { return {f.x * screen.x, f.y * screen.y}; }
}  // namespace

bool PointerInput::Handle(const SDL_Event& e, engine::Input& in) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        in.quitRequested = true;
        return false;

    // SDL also turns each touch into mouse events (which == SDL_TOUCH_MOUSEID); those would
    // press twice, so only real mice count here.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
        mouseDown_ = true;
        in.Press({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
        in.Move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        in.Move({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        in.Release();
        break;

    case SDL_MOUSEWHEEL: {
        // One notch scrolls about a row of a list; "flipped" wheels report the other sign.
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        in.wheel -= notches * kWheelPixels;
        break;
    }
    case SDL_FINGERDOWN:
        if (fingerDown_ || mouseDown_) break;  // later fingers are not the primary pointer
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        in.Press(FingerPos(e.tfinger, in.screen));
        break;
    case SDL_FINGERMOTION:
        if (fingerDown_ && e.tfinger.fingerId == finger_) in.Move(FingerPos(e.tfinger, in.screen));
        break;
    case SDL_FINGERUP:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        in.Move(FingerPos(e.tfinger, in.screen));
        in.Release();
        break;

    case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if ((sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) && !e.key.repeat) in.backDown = true;
        if (sc == SDL_SCANCODE_BACKSPACE) in.backspace = true;
        if (sc == SDL_SCANCODE_DELETE) in.deleteKey = true;
        if (sc == SDL_SCANCODE_LEFT) in.leftKey = true;
        if (sc == SDL_SCANCODE_RIGHT) in.rightKey = true;
        if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && !e.key.repeat) in.enterKey = true;
        break;
    }
    case SDL_TEXTINPUT:
        in.textTyped += e.text.text;
        break;

    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Cancel(in);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        Cancel(in);
        break;
    default:
        break;
    }
    return true;
}

void PointerInput::Cancel(engine::Input& in) {
    if (in.pointerHeld) in.Release();
    fingerDown_ = mouseDown_ = false;
}

}  // namespace platform
