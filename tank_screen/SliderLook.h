#pragma once
// The picture of a slider: a fill image that follows the value and a handle that slides along
// the track. The engine's slider is a value and a touch area only; this draws where it stands.
#include "engine/object.h"
#include "engine/ui.h"

class SliderLook : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> Fill;       // horizontal fill over the track
    engine::Ref<engine::GameObject> Handle;
    float trackWidth = 200;                // the handle's travel when the slider names none

    void Update() override;
};
