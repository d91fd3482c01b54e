#pragma once
// A short message that takes itself away: it fades in, stays, fades out and is destroyed after
// `seconds` (the "Not enough coins!" copy; nothing else removes it). Needs a UI group on its object.
#include "engine/object.h"

class FadeAway : public engine::Component {
public:
    float seconds = 1.5f;
    float fadeIn = 0.15f;
    float fadeOut = 0.35f;

    void Start() override;
    void Update() override;
    float age() const { return age_; }

private:
    void Apply();
    float age_ = 0;
};
