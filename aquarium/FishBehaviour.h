#pragma once
// A fish's life on the wall clock: fed for 5 hours after a meal, then hungry (the icon shows and
// it swims to food within 5 units), dead 18 hours after the meal. Both moments are saved under
// the fish's "FOODTIME" keys, so the clock runs on while the game is closed.
//
// With relaxed care on (core/RelaxedCare.h) a fish past its death moment does not die: it is
// very hungry, swims at half its pace and looks pale until it is fed; after relaxed care is
// turned off it gets 13 more hours.
//
// A local clock that reads earlier than a saved moment counts as no time passed, until the clock
// is past that moment again; the saved moment stays. A saved moment that is not a decimal number
// counts as missing (the fish starts fed).
#include <cstdint>
#include <string>

#include "core/RelaxedCare.h"
#include "engine/object.h"
#include "engine/render.h"

class Fish;

class FishBehaviour : public engine::Component {
public:
    engine::Ref<Fish> fish;
    engine::Ref<engine::GameObject> FeedIcon;
    // The small "full" sign a fed fish shows when food reaches it, for `fullSeconds`, at most
    // once a second.
    engine::Ref<engine::GameObject> FullSign;
    float fullSeconds = 0.8f;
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
    // Dead by the death timer and the care rule.
    bool IsDead() const;
    // The death timer has run out but relaxed care keeps the fish alive.
    bool IsVeryHungry() const;
    // Seconds left before the fish dies (the full delay until the timers start); below 0 once it
    // has; +infinity while relaxed care is on.
    float SecondsToDeath() const;
    // Seconds left of the fish's own death timer, whatever the care rule.
    float OwnSecondsToDeath() const;
    // The care rule as the store holds it, read at most once a frame.
    const RelaxedCare::Rule& Care() const;
    void SearchForFood();
    // The fish has eaten: icon hidden, both moments := now, saved together.
    void FinishedEating();
    // The collider becomes solid, gravity on, mass 10, swimming and animation off; the body rolls
    // belly-up and fades (FishBellyUp).
    void GiveHimDeath();
    // Food reached the fish while it is not hungry: the full sign, unless it showed in the last second.
    void ShowFull();
    int FullShown() const { return fullShown_; }  // how often the sign came up

    // Seconds left of a delay counted from `saved` (single precision, as the timers use it).
    static float RemainingSeconds(float delayMs, uint64_t saved, int64_t nowTicks);

private:
    void ShowVeryHungry(bool very);

    bool timersStarted_ = false;  // false until the first frame read or started the timers
    bool veryHungryShown_ = false;
    double fullSince_ = -10;  // unscaled seconds when the full sign came up
    int fullShown_ = 0;
    engine::Color bodyColor_, tailColor_;  // the fish's own colours while it looks pale
    mutable RelaxedCare::Rule care_;
    mutable int64_t careFrame_ = -1;
};
