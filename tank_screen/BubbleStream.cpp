/*
 * Moves the child objects as bubbles that rise to surfaceY and start again at the bottom. Start
 * makes one Bubble per child, and Update pairs the two by index.
 */
#include "tank_screen/BubbleStream.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

float BubbleStream::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // With a 32-bit state this leaves 24 bits, which a float holds exactly, so the result is at
    // least 0 and below 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void BubbleStream::Start() {
    float bottom = transform().position().y;
    int n = transform().childCount();
    for (int i = 0; i < n; ++i) {
        Bubble b;
        // Each child starts at a random height in its own slice: with n = 4, child 1 begins 25% to
        // 50% of the way up.
        b.y = bottom + (surfaceY - bottom) * (static_cast<float>(i) + Next()) / static_cast<float>(n);
        b.phase = Next() * 6.28f;
        b.speed = riseSpeed * (0.75f + 0.5f * Next());
        b.baseX = (Next() - 0.5f) * 0.2f;
        bubbles_.push_back(b);
    }
}

void BubbleStream::Update() {
    if (stillForReducedMotion && runtime().comfort().reducedMotion) return;
    float dt = runtime().time.deltaTime;
    engine::Vec3 origin = transform().position();
    int n = std::min(transform().childCount(), static_cast<int>(bubbles_.size()));
    for (int i = 0; i < n; ++i) {
        Bubble& b = bubbles_[static_cast<size_t>(i)];
        b.y += b.speed * dt;
        b.phase += dt * 3.0f;
        if (b.y > surfaceY) {
            b.y = origin.y;
            b.speed = riseSpeed * (0.75f + 0.5f * Next());
            b.baseX = (Next() - 0.5f) * 0.2f;
        }
        engine::GameObject* child = transform().GetChild(i);
        // Reached under reduced motion only when stillForReducedMotion is off: the bubbles still
        // rise, but without sway.
        const float sway = runtime().comfort().reducedMotion ? 0.0f : std::sin(b.phase) * wobble;
        child->transform().SetPosition({origin.x + b.baseX + sway, b.y, origin.z});
    }
}
