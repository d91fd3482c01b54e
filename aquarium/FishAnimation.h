#pragma once
// How a fish looks while it swims: its pictures stay upright and face the way it heads (narrowing
// and flipping smoothly as it turns round), tilt a little as it climbs or dives, and the tail
// beats about its joint faster the faster the fish swims. This is the fish's animation component,
// which death switches off (the body then rolls belly-up, FishBellyUp).
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

class Fish;

class FishAnimation : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> Body, Tail;
    engine::Ref<engine::GameObject> FullSign;  // placed where the hunger icon goes
    engine::Ref<engine::GameObject> Collider, FeedIcon;
    engine::Vec2 tailPivot{0.5f, 0.5f};
    float length = 1.2f;      // drawn width of the pictures, world units
    float tailSwing = 11;     // degrees each way
    float maxTilt = 30;       // degrees

    void Awake() override;
    void Update() override;
    // Places the parts for the current heading at once (also used right after a fish is placed).
    void Pose();

private:
    engine::Ref<Fish> fish_;
    float beat_ = 0;
    float lastSign_ = 1;
};
