#pragma once
// A billboard: every frame its object turns so that its forward axis points at the main camera.
#include "engine/object.h"

class RotateImgToLook : public engine::Component {
public:
    void Update() override;
};
