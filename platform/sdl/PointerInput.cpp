/*
 * Translates SDL events into the engine's input record, keeping just enough state between events
 * to know what is still held. Mouse and touch share one pointer: whichever presses first owns it
 * until it lets go. Momentary flags in `in` are raised here and not lowered, while the lasting pad
 * values are worked out afresh from the held keys, button and stick after each event that can
 * change them. Losing focus or going to the background drops everything held.
 */
#include "platform/sdl/PointerInput.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {
constexpr float kWheelPixels = 60;
constexpr float kStickDeadZone = 0.25f;  // of full tilt: a stick at rest reads a little off

// Fingers come in 0..1 of the whole window, which the logical screen fills exactly.
engine::Vec2 FingerPos(const SDL_TouchFingerEvent& f, engine::Vec2 screen) { return {f.x * screen.x, f.y * screen.y}; }
}  // namespace

// False means the program is asked to end; events that are ignored or unknown still return true.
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
        // A release counts only if its press did: after a cancel, or a press ignored because a
        // finger was down, mouseDown_ is false.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        // Moved first, so that the release lands where the button came up, not at the last motion
        // event.
        in.Move({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        in.Release();
        break;

    case SDL_MOUSEWHEEL: {
        // One notch scrolls about a row of a list; "flipped" wheels report the other sign.
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // SDL counts scrolling away from the user as positive, hence the minus. Amounts add up:
        // events of 1 and 0.5 notches leave -90.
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
        // Only the finger that pressed may release; after a cancel its late lift is ignored too.
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        fingerDown_ = false;
        in.Move(FingerPos(e.tfinger, in.screen));
        in.Release();
        break;

    case SDL_KEYDOWN: {
        SDL_Scancode sc = e.key.keysym.scancode;
        // Back ignores key repeat, so holding the key goes back once; the editing keys below
        // accept repeats, so holding them keeps deleting or moving.
        if ((sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) && !e.key.repeat) in.backDown = true;
        if (sc == SDL_SCANCODE_BACKSPACE) in.backspace = true;
        if (sc == SDL_SCANCODE_DELETE) in.deleteKey = true;
        if (sc == SDL_SCANCODE_LEFT) in.leftKey = true;
        if (sc == SDL_SCANCODE_RIGHT) in.rightKey = true;
        const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (!e.key.repeat && (sc == SDL_SCANCODE_F11 || (enter && alt))) in.fullScreenKey = true;
        if (enter && !alt && !e.key.repeat) in.enterKey = true;
        // The same keys for playing without a pointer: arrows step (and move the pad's pointer
        // while held), Tab and Shift+Tab go through the controls, Enter or Space presses.
        auto step = [&](bool& flag, bool& held) {
            // Set on repeats too, so a held arrow goes on stepping at the keyboard's repeat rate,
            // while `held` lasts until the key comes up.
            flag = true;
            in.pad.arrows = true;
            held = true;
        };
        if (sc == SDL_SCANCODE_UP) step(in.pad.up, keyUp_);
        if (sc == SDL_SCANCODE_DOWN) step(in.pad.down, keyDown_);
        if (sc == SDL_SCANCODE_LEFT) step(in.pad.left, keyLeft_);
        if (sc == SDL_SCANCODE_RIGHT) step(in.pad.right, keyRight_);
        if (sc == SDL_SCANCODE_TAB) ((e.key.keysym.mod & KMOD_SHIFT) ? in.pad.previous : in.pad.next) = true;
        if ((enter && !alt) || sc == SDL_SCANCODE_SPACE) {
            if (!e.key.repeat) in.pad.press = true;
            keyHeld_ = true;
        }
        PadLevels(in);
        break;
    }
    case SDL_KEYUP: {
        SDL_Scancode sc = e.key.keysym.scancode;
        if (sc == SDL_SCANCODE_UP) keyUp_ = false;
        if (sc == SDL_SCANCODE_DOWN) keyDown_ = false;
        if (sc == SDL_SCANCODE_LEFT) keyLeft_ = false;
        if (sc == SDL_SCANCODE_RIGHT) keyRight_ = false;
        // Alt is not looked at here: it may have gone down after Enter did, and the hold must
        // still end.
        if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_SPACE) keyHeld_ = false;
        PadLevels(in);
        break;
    }

    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, as opening needs; in the removal event it is an
        // instance id, hence the search there.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(c);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
            if (j && SDL_JoystickInstanceID(j) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                // The erase made `it` invalid, so the loop must stop here.
                break;
            }
        }
        // The button and stick state is shared by all pads, and an unplugged one may never report
        // its release. Another pad still in use sets it again with its next event.
        padA_ = false;
        stick_ = {0, 0};
        PadLevels(in);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button != SDL_CONTROLLER_BUTTON_B) in.pad.controller = true;
        switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: in.pad.up = true; break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: in.pad.down = true; break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: in.pad.left = true; break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: in.pad.right = true; break;
            case SDL_CONTROLLER_BUTTON_A: in.pad.press = true; padA_ = true; break;
            case SDL_CONTROLLER_BUTTON_B: in.backDown = true; break;
            default: break;
        }
        PadLevels(in);
        break;
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) padA_ = false;
        PadLevels(in);
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // The raw range is -32768 to 32767, so full negative tilt comes out just past -1 and is
        // clamped below.
        float v = e.caxis.value / 32767.0f;
        // Each axis is cut by itself and not rescaled: 8000 (0.244) becomes 0, while 9000 stays
        // about 0.275.
        if (std::abs(v) < kStickDeadZone) v = 0;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = std::clamp(v, -1.0f, 1.0f);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = std::clamp(v, -1.0f, 1.0f);
        PadLevels(in);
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
    // Released where the pointer last was, and only if held, so a second cancel in a row does no
    // harm.
    if (in.pointerHeld) in.Release();
    fingerDown_ = mouseDown_ = false;
    // Keys let go while the window had no focus never say so.
    keyUp_ = keyDown_ = keyLeft_ = keyRight_ = keyHeld_ = padA_ = false;
    stick_ = {0, 0};
    PadLevels(in);
}

void PointerInput::PadLevels(engine::Input& in) const {
    in.pad.held = keyHeld_ || padA_;
    engine::Vec2 keys{(keyRight_ ? 1.0f : 0.0f) - (keyLeft_ ? 1.0f : 0.0f), (keyDown_ ? 1.0f : 0.0f) - (keyUp_ ? 1.0f : 0.0f)};
    // Keys win over the stick. Left and Right together cancel to 0, and with no vertical key the
    // stick then decides. Up and Right give (1, -1), not scaled to length 1.
    in.pad.move = keys.x != 0 || keys.y != 0 ? keys : stick_;
}

PointerInput::~PointerInput() {
    // Pads unplugged earlier were closed and erased in Handle, so none is closed twice.
    for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
}

}  // namespace platform
