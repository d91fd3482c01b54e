#include "aquarium/PlantSway.h"

#include <cmath>

#include "engine/render.h"
#include "engine/runtime.h"

void PlantSway::Awake() {
    // Each plant its own phase, taken from the object rather than the shared random source, so
    // placing a plant never shifts the game's sequence of draws.
    phase_ = std::fmod(static_cast<float>(gameObject().id()) * 2.39996f, 2 * engine::kPi);
}

void PlantSway::Update() {
    auto* sr = GetComponent<engine::SpriteRenderer>();
    if (!sr) return;
    float t = static_cast<float>(runtime().time.time);
    sr->extraRotation = amplitude * std::sin(2 * engine::kPi * t / period + phase_);
}
