#pragma once
// The prize wheel's body. Each physics step it turns about its own forward axis by `multiplier`
// degrees; a spin speeds it up by 0.1 per step to 20, then brakes it by `reducer` per step (a
// value drawn for each spin from [0.3, 0.5]) until it stands. A new wheel starts at speed 1
// with the brake already on, so it settles by a small turn when its steps first run.
// A hidden wheel does not turn; so that its whirr is not heard from a wheel that stands (its
// panel closed, or the screen left, in mid-spin), hiding it stops the wheel sound and showing it
// again goes on with it.
#include "engine/object.h"

class spinner : public engine::Component {
public:
    float reducer = 0;      // speed lost per step while braking (degrees per step, per step)
    float multiplier = 1;   // current speed: degrees turned per step
    bool round1 = true;     // false while speeding up, true once braking has begun
    bool isStoped = false;  // set when a step begins at speed 0 or less; cleared by Reset
    bool Started = false;   // set by a spin; never cleared
    bool isRewarded = false;  // set by the payout; never cleared

    static constexpr float kTopSpeed = 20;
    static constexpr float kSpeedUp = 0.1f;

    void Start() override;
    void FixedUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    // Prepares a spin: speed 0, a fresh brake in [0.3, 0.5], speeding up; logs "Reducer: ".
    void Reset();
    // Reset, then Started (no caller in the game; kept for a spin started without the panel).
    void StartSpin();
};
