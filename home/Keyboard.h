#pragma once
// The game's own keyboard: key buttons and a one-line viewer field with a caret, editing another
// field, the main input (the tank-name field of the naming panel). Every change in the viewer
// is copied to the main input at once; enter hides the keyboard and asks the TankManager to make
// the tank, or calls `OnEnter` where the keyboard names something else (a fish). On a desktop the physical keyboard types into the viewer too (letters, digits, the
// special characters of the keys, space, backspace, enter; anything else is dropped), so the
// viewer keeps the input focus while the keyboard shows.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

namespace home {
class Keys;
}

class Keyboard : public engine::Component {
public:
    std::vector<engine::Ref<home::Keys>> keys;
    bool UpperCase = true;
    engine::Ref<engine::InputField> MainInput;    // set by the opener before showing
    engine::Ref<engine::InputField> InputViewer;
    std::function<void()> OnEnter;  // set: enter calls it instead of making a tank
    // Where a letter the fonts cannot draw is refused ("That letter is not available"); may be empty.
    engine::Ref<engine::Text> RefusedMessage;
    std::string RefusedText;

    void Awake() override;
    // Prepares the viewer each time the keyboard shows.
    void OnEnable() override;
    // Keeps the viewer focused while the keyboard shows (a tap on a key takes the focus away).
    void Update() override;

    void ClickKey(home::Keys& key);
    void SwapCase();
    void FillInput(home::Keys& key);
    void DeleteInput();
    void UpdateMainField();

private:
    void Enter();
    void Refocus();
    void ViewerChanged();
    bool Allowed(char c) const;
    // A letter typed on a physical keyboard that the game's fonts draw (any alphabet).
    bool Drawable(const std::string& letter) const;
    bool cleaning_ = false;
};
