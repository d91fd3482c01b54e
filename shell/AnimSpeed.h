#pragma once
// Sets the playback speed of the animator on its own object when it is created.
#include "engine/object.h"

class AnimSpeed : public engine::Component {
public:
    float Speed = 0;
    void Awake() override;
};
