/*
 * Turns the seconds a fish has left into a share of its hungry-to-death span, and that share into
 * an index into the shared picture list.
 */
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
    float f = Fraction(life->SecondsToDeath(), life->msToWait, life->msToWait2);
    const engine::SpriteRef& pick = (*Steps)[static_cast<size_t>(Step(f, static_cast<int>(Steps->size())))];
    if (look->sprite != pick) look->sprite = pick;
}
