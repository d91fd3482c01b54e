/*
 * Drifts one background silhouette: Start takes its resting height and bob phase from where it was
 * placed, and Update steps x and sets y on a sine around that height.
 */
#include "home/FarFish.h"

#include <cmath>

#include "engine/render.h"
#include "engine/runtime.h"

void FarFish::Start() {
    const engine::Vec3 at = transform().position();
    baseY_ = at.y;
    state_ ^= static_cast<uint32_t>(std::fabs(at.x) * 1000.0f);
    // The remainder gives 0 to 6.27, about one full turn, so the starting x picks the bob's phase.
    phase_ = static_cast<float>(state_ % 628u) / 100.0f;
    // A silhouette faces left; one drifting right is drawn the other way round.
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->facing = speed < 0 ? 1.0f : -1.0f;
}

void FarFish::Update() {
    if (runtime().comfort().reducedMotion) return;
    const float dt = runtime().time.deltaTime;
    engine::Vec3 at = transform().position();
    at.x += speed * dt;
    if (at.x > halfWidth) at.x = -halfWidth;
    if (at.x < -halfWidth) at.x = halfWidth;
    phase_ += dt * 6.2832f / bobSeconds;
    at.y = baseY_ + bob * std::sin(phase_);
    transform().SetPosition(at);
}
