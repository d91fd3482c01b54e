#pragma once
// Dust on the glass of one tank: a countdown of msToWait from the last cleaning (saved under
// "DustTime" + tank), published as seconds left and as a clock text; once it has run out the dust
// layer is fully opaque until the next cleaning. A clock set back counts as no time passed.
#include <cstdint>
#include <string>

#include "engine/object.h"

class Dust : public engine::Component {
public:
    std::string FishTankName;
    float msToWait = 5000;
    uint64_t LastTime = 0;
    float SecondRemaining = 0;
    std::string RemainingTime;

    void Awake() override;
    void Start() override;
    void Update() override;
    bool IsReady() const;
    void FinishedCleaning();

    // "H:MM:SS" with at least two digits each, from seconds left.
    static std::string ClockText(float secondsLeft);
};
