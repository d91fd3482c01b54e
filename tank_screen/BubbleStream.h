#pragma once
// A thin stream of air bubbles rising from the sand, for a living tank. The bubbles are the
// children of this object (each with a sprite); they rise with a little wobble and start again
// at the bottom once they reach the surface. Their randomness is their own, so they never
// change the game's seeded draws.
#include <cstdint>
#include <vector>

#include "engine/object.h"

class BubbleStream : public engine::Component {
public:
    float riseSpeed = 0.9f;   // world units per second
    float surfaceY = 4.9f;    // world y where a bubble is gone
    float wobble = 0.08f;     // world units each way
    bool stillForReducedMotion = false;  // the bubbles hold where they are while motion is reduced

    void Start() override;
    void Update() override;

private:
    float Next();
    struct Bubble {
        float y, phase, speed, baseX;
    };
    std::vector<Bubble> bubbles_;
    uint32_t state_ = 0x9E3779B9u;
};
