#pragma once
// A fish's life on the wall clock: fed for 5 hours after a meal, then hungry (the icon shows and
// it swims to food within 5 units), dead 18 hours after the meal. Both moments are saved under
// the fish's "FOODTIME" keys, so the clock runs on while the game is closed.
//
// A local clock that reads earlier than a saved moment counts as no time passed, until the clock
// is past that moment again; the saved moment stays. A saved moment that is not a decimal number
// counts as missing (the fish starts fed).
#include <cstdint>
#include <string>

#include "engine/object.h"

class Fish;

class FishBehaviour : public engine::Component {
public:
    engine::Ref<Fish> fish;
    engine::Ref<engine::GameObject> FeedIcon;
    float msToWait = 18000000;  // 5 hours
    uint64_t LastTime = 0;
    float msToWait2 = 64800000;  // 18 hours
    uint64_t LastTime2 = 0;
    std::string FoodID;      // the last meal's key
    std::string FoodDeathID;  // the moment the death countdown runs from
    bool WaitingForDeath = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    bool IsHungry() const;
    bool IsDead() const;
    // Seconds left before the death timer runs out (the full delay until the timers start);
    // below 0 once it has.
    float SecondsToDeath() const;
    void SearchForFood();
    // The fish has eaten: icon hidden, both moments := now, saved together.
    void FinishedEating();
    // The collider becomes solid, gravity on, mass 10, swimming and animation off; the body rolls
    // belly-up and fades (FishBellyUp).
    void GiveHimDeath();

    // Seconds left of a delay counted from `saved` (single precision, as the timers use it).
    static float RemainingSeconds(float delayMs, uint64_t saved, int64_t nowTicks);

private:
    bool timersStarted_ = false;  // false until the first frame read or started the timers
};
