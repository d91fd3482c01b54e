#pragma once
// The pointing hand of a one-time guide: while its guide is shown the hand glides in a loop from
// one marker to the other (the gesture the guide teaches); it stops and hides with the guide.
#include "engine/object.h"

class GuideHand : public engine::Component {
public:
    engine::Ref<engine::GameObject> Hand, From, To;
    float duration = 1.4f;

    void OnEnable() override;
    void OnDisable() override;
};
