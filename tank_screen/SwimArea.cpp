/*
 * Start fits the swim box and Update fits it again when the screen size differs from the last one
 * fitted. Fit takes the controls' edges in screen pixels, turns them into world units at the box's
 * depth and writes the box's centre and size.
 */
#include "tank_screen/SwimArea.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"

void SwimArea::Start() { Fit(); }

void SwimArea::Update() {
    if (runtime().input.screen != fittedFor_) Fit();
}

void SwimArea::Fit() {
    engine::BoxCollider* box = Bounds.get();
    const engine::Camera* cam = Camera.get();
    if (!box || !cam) return;
    const engine::Vec2 screen = runtime().input.screen;
    // Recorded before the early return below, so a screen with no room is not tried again every
    // frame.
    fittedFor_ = screen;

    float left = 0, barBottom = 0;
    for (const auto& ref : LeftColumn)
        if (const engine::GameObject* o = ref.get())
            if (const auto* r = o->GetComponent<engine::UIRect>()) left = std::max(left, r->ScreenRect().max.x);
    if (const engine::GameObject* o = TopBar.get())
        if (const auto* r = o->GetComponent<engine::UIRect>()) barBottom = r->ScreenRect().max.y;

    const engine::Vec3 at = box->transform().position();
    const float depth = at.z - cam->transform().position().z;
    const float worldLeft = cam->ScreenToWorld({left, screen.y * 0.5f, depth}).x + turnRoom;
    const float worldRight = cam->ScreenToWorld({screen.x, screen.y * 0.5f, depth}).x - edgeRoom;
    const float bottom = at.y + box->center.y - box->size.y * 0.5f;
    // Taken on the first fit only: later the box may already be lowered, and its own size would no
    // longer give the scene's top.
    if (!haveTop_) {
        top_ = bottom + box->size.y;
        haveTop_ = true;
    }
    const float top = std::min(top_, cam->ScreenToWorld({0, barBottom, depth}).y - topRoom);
    if (worldRight <= worldLeft || top <= bottom) return;  // no open water to speak of: keep the box
    // The centre is relative to the object: edges -5 and 7 with at.x 1 give centre 0 and size 12.
    box->center.x = (worldLeft + worldRight) * 0.5f - at.x;
    box->size.x = worldRight - worldLeft;
    box->center.y = (bottom + top) * 0.5f - at.y;
    box->size.y = top - bottom;
}
