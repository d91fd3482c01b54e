#pragma once
// The first tank's welcome: while the player's first tank holds no fish, a hand points at the
// fish shop's button with a bubble that says which fish is free, until the first fish is bought
// ("FIRSTFISHHINT" then reads 1, for good). It steps aside while a panel or a mode is open. A
// store whose first tank already holds fish, or a player with more than one tank, never sees it.
#include "engine/object.h"

class FishTank;
class FishTankManager;

class FirstFishHint : public engine::Component {
public:
    engine::Ref<engine::GameObject> Hint;  // the bubble with its hand
    engine::Ref<FishTank> Tank;
    engine::Ref<FishTankManager> Manager;

    void Update() override;

private:
    void Show(bool shown);
    int frames_ = 0;
    bool watching_ = false;  // the tank was seen empty: its first fish ends the hint
    bool done_ = false;
};
