#include "aquarium/FishBellyUp.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

using engine::Vec3;

void FishBellyUp::Start() {
    for (engine::SpriteRenderer* sr : {Body.get(), Tail.get()}) {
        if (!sr) continue;
        engine::Transform& t = sr->transform();
        parts_.push_back({engine::Ref<engine::SpriteRenderer>(sr), t.localPosition(), t.localScale(),
                          sr->extraRotation, sr->color});
    }
    if (engine::SpriteRenderer* body = Body.get()) centre_ = body->transform().localPosition();
    Apply(progress_);
}

void FishBellyUp::Update() {
    progress_ = duration > 0 ? std::min(1.0f, progress_ + runtime().time.deltaTime / duration) : 1.0f;
    Apply(progress_);
    if (progress_ >= 1) SetEnabled(false);
}

void FishBellyUp::Apply(float p) {
    float eased = p * p * (3 - 2 * p);
    // The roll seen from the side: heights go 1 -> 0 -> -1 (a negative height draws the picture
    // mirrored about its pivot).
    float roll = std::cos(eased * engine::kPi);
    engine::Transform& root = transform();
    // Mirrored in world terms (the parts are placed upright under a turned root).
    Vec3 centre = root.TransformPoint(centre_);
    for (Part& part : parts_) {
        engine::SpriteRenderer* sr = part.picture.get();
        if (!sr) continue;
        engine::Transform& t = sr->transform();
        Vec3 at = root.TransformPoint(part.localPosition);
        at.y = centre.y + (at.y - centre.y) * roll;
        t.SetLocalPosition(root.InverseTransformPoint(at));
        t.SetLocalScale({part.localScale.x, part.localScale.y * roll, part.localScale.z});
        // A mirrored picture turns the other way.
        sr->extraRotation = part.extraRotation * roll;
        auto mix = [eased](float from, float tint) { return from + (from * tint - from) * eased; };
        sr->color = {mix(part.color.r, deadTint.r), mix(part.color.g, deadTint.g), mix(part.color.b, deadTint.b),
                     mix(part.color.a, deadTint.a)};
    }
}
