#pragma once
// The ring around a hungry fish's hunger icon: it empties over the 13 hours between hunger and
// death, one segment per hour, so the player sees at a glance how long a fish has left. It is a
// child of the icon and shows and hides with it; each frame it picks the pre-drawn picture for
// the time left (no drawing or allocation of its own). A very hungry fish (relaxed care) shows
// one red segment.
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/render.h"

class FishBehaviour;

class HungerRing : public engine::Component {
public:
    using Pictures = std::shared_ptr<const std::vector<engine::SpriteRef>>;
    // Steps->at(k) shows k + 1 segments lit; the last one is the full ring.
    Pictures Steps;
    engine::Ref<engine::SpriteRenderer> Look;
    engine::Ref<FishBehaviour> Life;

    void Update() override;

    // How much of the ring is left: 1 just after the fish became hungry, 0 when it dies.
    static float Fraction(float secondsToDeath, float hungryMs, float deathMs);
    // The picture for a fraction among `steps` pictures: a started segment stays lit.
    static int Step(float fraction, int steps);
};
