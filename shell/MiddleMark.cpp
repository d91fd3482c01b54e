/*
 * Recomputes the marker's position each frame from the place captured in Start, not from the last
 * result, so shifts never add up.
 */
#include "shell/MiddleMark.h"

#include "engine/runtime.h"
#include "engine/ui.h"

void MiddleMark::Start() {
    reference_ = transform().position();
    Place();
}

void MiddleMark::Place() {
    const engine::GameObject* panel = Panel.get();
    if (!panel) return;
    const engine::Vec2 off = engine::ScreenShiftOf(*panel) - engine::ReferenceOrigin(runtime().input.screen);
    transform().SetPosition({reference_.x - off.x, reference_.y - off.y, reference_.z});
}
