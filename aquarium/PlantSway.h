#pragma once
// Sways a plant's picture gently about its base, each plant at its own phase.
#include "engine/object.h"

class PlantSway : public engine::Component {
public:
    float amplitude = 3;    // degrees
    float period = 4.5f;    // seconds
    void Awake() override;
    void Update() override;

private:
    float phase_ = 0;
};
