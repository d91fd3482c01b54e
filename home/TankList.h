#pragma once
// One entry of the tank list on the home screen: a tank (open it, or ask to delete it), the add
// entry or the unlock entry. The entries are copies of the templates the scene set-up gives the
// TankManager, which also tells each entry how to ask for its deletion; the children are named
// after the fields below.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

enum class TankListType { ADD = 0, TANK = 1 };

class TankList : public engine::Component {
public:
    std::string TankName;                         // tank entries only
    engine::Ref<engine::Text> TankDisplayName;
    engine::Ref<engine::Button> button;           // open, add or unlock
    engine::Ref<engine::Button> closeButton;      // a tank entry's delete button
    engine::Ref<engine::Image> TankImg;
    TankListType listType = TankListType::TANK;   // set in the templates; nothing reads it
    // Set by the list that made the entry: asks the player to confirm deleting the tank.
    std::function<void(const std::string& tank)> askToDelete;

    // Remembers the name and binds the entry's two buttons to LoadFishTank and DeleteTank.
    void AssignButton(const std::string& _TankName);
    // Makes this tank the current one and opens the tank screen at once.
    void LoadFishTank();
    // Asks the list that made the entry to confirm deleting this tank.
    void DeleteTank();
};
