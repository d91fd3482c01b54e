#pragma once
// Keeps the latest wall-clock moment the game has seen (core/SavedClock.h) up to date on every
// screen, not only where a meal or a cleaning is saved: a game left open on the home screen for
// hours and then set back must still save its next meal no earlier than the moment it last saw.
// It lives on an object of its own that survives every scene and looks at the clock once a
// minute (a write each time the clock has moved on, so at most one a minute).
#include "engine/object.h"

class ClockWitness : public engine::Component {
public:
    static constexpr double kEverySeconds = 60;

    // Adds the witness to rt; its first look is a minute later (the game notes the clock at start).
    static ClockWitness& Start(engine::Runtime& rt);
    void Update() override;

private:
    double nextLook_ = 0;  // unscaled game seconds
};
