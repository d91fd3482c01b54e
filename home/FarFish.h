#pragma once
// A fish far back in the home screen's sea: a faint silhouette that drifts slowly across the
// water, bobbing a little, and comes round again from the other side once it has left the view.
// Its randomness is its own, so it never changes the game's seeded draws. With reduced motion it
// holds still.
#include <cstdint>

#include "engine/object.h"

class FarFish : public engine::Component {
public:
    float speed = 0.35f;      // world units per second; negative drifts left
    float halfWidth = 11.0f;  // it comes round beyond x = +-halfWidth
    float bob = 0.12f;        // world units up and down
    float bobSeconds = 5.0f;

    void Start() override;
    void Update() override;

private:
    float baseY_ = 0, phase_ = 0;
    uint32_t state_ = 0x85EBCA6Bu;
};
