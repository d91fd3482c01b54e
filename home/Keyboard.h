#pragma once
// The game's own keyboard: key buttons and a one-line viewer field with a caret, editing another
// field, the main input (the tank-name field of the naming panel). Every change in the viewer
// is copied to the main input at once; enter hides the keyboard and asks the TankManager to make
// the tank, or calls `OnEnter` where the keyboard names something else (a fish). On a desktop
// the physical keyboard types into the viewer too (the keys' own characters and any letter the
// game's fonts draw; a letter they cannot draw is refused with RefusedText, anything else is
// dropped), so the viewer keeps the input focus while the keyboard shows, except while the keys
// or a controller walk the focus ring over the keys (Enter, Space and A then press the key under
// the ring; a tap brings the caret back).
//
// The letters come in layers, one shown at a time: the language's own alphabet first, then the
// Latin letters where the language writes another alphabet, then its accented letters. The layer
// key steps to the next one; the other keys stay, moved to where each layer wants them.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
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

    struct Place {
        engine::Ref<engine::GameObject> key;
        engine::Vec2 at;  // the key's local position on its layer
    };
    struct Layer {
        std::vector<engine::Ref<engine::GameObject>> letters;  // the keys shown only on this layer
        std::vector<Place> places;                             // where the shared keys stand on it
        std::string nextLabel;  // the layer key's label while this layer shows: the next layer's name
    };
    std::vector<Layer> layers;
    engine::Ref<home::Keys> layerKey;
    int layer = 0;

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
    // Shows layer `index` (wrapping round), its letters in the keyboard's current case.
    void ShowLayer(int index);
    void NextLayer();

private:
    void Enter();
    void Refocus();
    void ViewerChanged();
    bool Allowed(char c) const;
    // A letter typed on a physical keyboard that the game's fonts draw (any alphabet).
    bool Drawable(const std::string& letter) const;
    // The keys or a controller are walking the focus ring: the viewer leaves them the keys.
    bool RingShown() const;
    bool cleaning_ = false;
};
