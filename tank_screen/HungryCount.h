#pragma once
// The line under the stop button while feeding: how many of the tank's living fish are hungry,
// "2 of 5 fish are hungry", or "All fish are fed" when none is, so the player knows when to stop
// dropping food. It follows the fish a few times a second and hides outside feeding and in a tank
// without living fish.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class FishTank;
class FishTankManager;

class HungryCount : public engine::Component {
public:
    engine::Ref<engine::GameObject> Line;
    engine::Ref<engine::Text> LineText;
    float lookEvery = 0.25f;  // unscaled seconds

    void Start() override;
    void Update() override;

    struct Count {
        int hungry = 0, living = 0;
    };
    // The tank's fish that are alive (a demo fish, whose life is off, counts as fed).
    static Count CountFish(const FishTank& tank);
    // The line for a count; empty for a tank without living fish.
    static std::string Text(const Count& c);

private:
    engine::Ref<FishTank> tank_;
    engine::Ref<FishTankManager> manager_;
    double nextLook_ = 0;
    std::string shown_;
};
