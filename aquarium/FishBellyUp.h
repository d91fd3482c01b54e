#pragma once
// A dead fish rolls over: within about a second its body and tail turn belly-up (mirrored top to
// bottom about the body's centre, thinning through the roll) and fade to a dull grey, so a body on
// the sand never reads as a fish resting there. Death switches the swimming animation off, so the
// roll is this component's own; it switches itself off once the fish lies belly-up.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

class FishBellyUp : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> Body, Tail;
    float duration = 1.0f;  // seconds for the whole roll
    // Multiplies each picture's colour at the end of the roll: a little darker, greyer and
    // see-through.
    engine::Color deadTint{0.72f, 0.76f, 0.75f, 0.85f};

    void Start() override;
    void Update() override;
    // Progress of the roll, 0 (as it died) .. 1 (belly-up, faded).
    float progress() const { return progress_; }

private:
    struct Part {
        engine::Ref<engine::SpriteRenderer> picture;
        engine::Vec3 localPosition, localScale;
        float extraRotation;
        engine::Color color;
    };
    void Apply(float p);
    std::vector<Part> parts_;
    engine::Vec3 centre_{0};  // the body's centre, in the fish root's frame
    float progress_ = 0;
};
