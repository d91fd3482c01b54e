#pragma once
// The "shown" place of a sliding panel that is anchored to the top or bottom edge (so that its
// hidden place lies beyond the real screen on any shape): kept where the panel, drawn with its
// edge's shift, comes to rest in the middle of the real screen. On a 16:9 screen that is the
// place the marker was given; on a taller one it moves by the difference of the two shifts.
#include "engine/object.h"

class MiddleMark : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;

    void Start() override;
    void Update() override { Place(); }
    void Place();

private:
    engine::Vec3 reference_{0};
};
