#pragma once
// Naming a fish: the panel opened from the fish's bubble ("Name"), with a field that the game's
// keyboard (and a physical one) types into. Enter saves the name under the fish's own key
// ("FISHNAME" + tank + unique id); a name of 1 to 12 characters, spaces at the ends trimmed. An
// empty name is refused with a message and the keyboard stays; the fish keeps its old name.
// Closing without enter changes nothing.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class FishTankManager;

class FishNaming : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::InputField> NameField;
    engine::Ref<engine::GameObject> Keyboard;  // the game's keyboard, typing into NameField
    engine::Ref<engine::Text> Message;
    std::string EmptyNameText;  // from content/tank_screen.json

    void Start() override;

    // Opens the panel for this fish, with its name so far.
    void Open(engine::GameObject& fish);
    // Enter: saves the name and closes, or says why not.
    void Save();
    void Close();
    bool IsOpen() const;
    engine::GameObject* Fish() const { return fish_.get(); }

private:
    engine::Ref<engine::GameObject> fish_;
    engine::Ref<FishTankManager> manager_;
};
