#include "aquarium/HungerRing.h"

#include <algorithm>
#include <cmath>

#include "aquarium/FishBehaviour.h"

float HungerRing::Fraction(float secondsToDeath, float hungryMs, float deathMs) {
    const float span = (deathMs - hungryMs) / 1000.0f;
    if (span <= 0) return 0;
    return std::clamp(secondsToDeath / span, 0.0f, 1.0f);
}

int HungerRing::Step(float fraction, int steps) {
    if (steps <= 0) return -1;
    // With 13 steps, 0.5 gives ceil(6.5) - 1 = 6; the clamp turns the -1 of an empty ring into
    // picture 0.
    return std::clamp(static_cast<int>(std::ceil(fraction * static_cast<float>(steps))) - 1, 0, steps - 1);
}

void HungerRing::Update() {
    const FishBehaviour* life = Life.get();
    engine::SpriteRenderer* look = Look.get();
    if (!life || !look || !Steps || Steps->empty()) return;
    // A very hungry fish (kept alive by relaxed care) shows one segment, in red; while relaxed
    // care is on a hungry fish's ring still empties towards that.
    const bool very = life->IsVeryHungry();
    float left = life->SecondsToDeath();
    if (very && std::isinf(left)) left = 0;
    else if (std::isinf(left)) left = life->OwnSecondsToDeath();
    float f = Fraction(left, life->msToWait, life->msToWait2);
    const engine::Color tint = very ? engine::Color{1, 0.42f, 0.36f, 1} : engine::Color::White();
    if (look->color != tint) look->color = tint;
    const engine::SpriteRef& pick = (*Steps)[static_cast<size_t>(Step(f, static_cast<int>(Steps->size())))];
    if (look->sprite != pick) look->sprite = pick;
}
