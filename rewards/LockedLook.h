#pragma once
// Shows a button faded while it cannot be pressed (the wheel's buttons during a spin and the
// cool-down), so a tap that does nothing never looks like a fault. Needs a UI group on its object.
#include "engine/object.h"
#include "engine/ui.h"

class LockedLook : public engine::Component {
public:
    engine::Ref<engine::Button> button;
    float lockedAlpha = 0.5f;

    void Update() override {
        engine::Button* b = button.get();
        engine::CanvasGroup* g = GetComponent<engine::CanvasGroup>();
        if (b && g) g->alpha = b->interactable ? 1.0f : lockedAlpha;
    }
};
