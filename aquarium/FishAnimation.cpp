#include "aquarium/FishAnimation.h"

#include <algorithm>
#include <cmath>

#include "aquarium/Fish.h"
#include "engine/runtime.h"

using engine::Quat;
using engine::Vec3;

namespace {
// The picture's depth order within one fish: tail behind the body, icon in front.
constexpr float kTailBehind = 0.004f;
constexpr float kIconInFront = -0.004f;
}  // namespace

void FishAnimation::Awake() {
    fish_ = GetComponent<Fish>();
    // Each fish beats at its own phase, taken from the object rather than the shared random
    // source, so a new fish never shifts the game's sequence of draws.
    beat_ = std::fmod(static_cast<float>(gameObject().id()) * 2.39996f, 2 * engine::kPi);
}

void FishAnimation::Update() {
    float speed = fish_ ? fish_->Speed : 1.0f;
    beat_ += runtime().time.deltaTime * (4.0f + 2.5f * speed);
    if (beat_ > 2 * engine::kPi) beat_ -= 2 * engine::kPi;
    Pose();
}

void FishAnimation::Pose() {
    engine::Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 fwd = rot * Vec3(0, 0, 1);

    // Facing: how much of the heading goes across the screen, shaped so that a fish heading
    // mostly into the tank still shows its side, and passing 0 only while it turns round.
    float across = std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z);
    float f = across > 1e-4f ? fwd.x / across : 0.0f;
    if (std::fabs(f) > 1e-3f) lastSign_ = f > 0 ? 1.0f : -1.0f;
    float facing = lastSign_ * std::pow(std::fabs(f), 0.4f);
    float pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * engine::kRad2Deg;
    float tilt = std::clamp(pitch, -maxTilt, maxTilt) * facing;

    // The parts are placed in world terms, then written as local values under the turned root.
    Quat toLocal = glm::conjugate(rot);
    float scale = t.lossyScale().x;
    float inv = std::fabs(scale) > 1e-6f ? 1.0f / scale : 0.0f;
    auto place = [&](engine::GameObject& part, Vec3 worldOffset) {
        part.transform().SetLocalRotation(toLocal);
        part.transform().SetLocalPosition(toLocal * worldOffset * inv);
    };

    float width = length * scale;
    float aspect = 0.66f;
    if (auto* body = Body.get()) {
        if (body->sprite && body->sprite->width > 0) aspect = body->sprite->height / body->sprite->width;
        body->facing = facing;
        body->extraRotation = tilt;
        place(body->gameObject(), Vec3(0));
    }
    float height = width * aspect;
    if (auto* tail = Tail.get()) {
        tail->facing = facing;
        tail->extraRotation = tilt + tailSwing * std::sin(beat_);
        // The joint sits where the tail picture's pivot lies over the body picture (both are
        // drawn on one canvas); it turns with the body's tilt.
        Vec3 joint((tailPivot.x - 0.5f) * width * facing, (0.5f - tailPivot.y) * height, 0);
        float c = std::cos(tilt * engine::kDeg2Rad), s = std::sin(tilt * engine::kDeg2Rad);
        Vec3 turned(joint.x * c - joint.y * s, joint.x * s + joint.y * c, kTailBehind);
        place(tail->gameObject(), turned);
    }
    if (auto* box = Collider.get()) place(*box, Vec3(0));
    if (auto* icon = FeedIcon.get()) place(*icon, Vec3(0, height * 0.5f + 0.3f, kIconInFront));
    if (auto* sign = FullSign.get(); sign && sign->activeSelf()) place(*sign, Vec3(0, height * 0.5f + 0.3f, kIconInFront));
}
