/*
 * Moves a fish each frame, either cruising or heading for food as OnEatMode says; FishBehaviour
 * sets that flag together with the destination and an eating speed. In both modes the position is
 * written on the transform, while turns go through the rigidbody when there is one.
 */
#include "aquarium/Fish.h"

#include "aquarium/FishTank.h"
#include "engine/runtime.h"

using engine::Vec3;

namespace {
const Vec3 kUp(0, 1, 0);
}

void Fish::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    Speed = runtime().random.Range(minSpeed, maxSpeed);
    fishTank = runtime().FindObjectOfType<FishTank>();
}

void Fish::Update() {
    if (OnEatMode) {
        GoForFood();
        return;
    }
    // A fixed amount per frame, not per second: a dart fades over minutes.
    if (Speed > maxSpeed) Speed -= 0.0002f;
    auto& rt = runtime();
    const float dt = rt.time.deltaTime;
    engine::Transform& t = transform();
    Vec3 pos = t.position();
    if (FishTank* tank = fishTank.get()) {
        // About one frame in 200 picks a new target, which steers the fish only while it is out of
        // bounds.
        if (rt.random.Range(0, 10000) < 50) NextPosition = tank->GetPoints();
        if (!tank->TankBounds().Contains(pos)) {
            engine::Quat target = engine::LookRotation(NextPosition - pos, kUp);
            engine::Quat now = rb ? rb->rotation() : t.rotation();
            engine::Quat turned = engine::Slerp(now, target, rotationSpeed * dt);
            if (rb) rb->SetRotation(turned);
            else t.SetRotation(turned);
            // Redrawn on each frame outside, so leaving the bounds also ends a dart.
            Speed = rt.random.Range(minSpeed, maxSpeed);
        }
    }
    t.SetPosition(pos + t.forward() * (Speed * pace * dt));
}

void Fish::GoForFood() {
    const float dt = runtime().time.deltaTime;
    engine::Transform& t = transform();
    Vec3 pos = t.position();
    Vec3 direction = FoodDestination - pos;
    float distance = glm::length(direction);
    float step = Speed * dt;
    // At Speed 4 and dt 0.02 the step is 0.08: from 0.05 away the fish lands exactly on the food.
    // A distance of 0 also takes this branch, which avoids dividing by zero.
    t.SetPosition(distance <= step ? FoodDestination : pos + direction * (step / distance));
    if (distance < 1e-6f) return;  // already there: no heading to look along
    engine::Quat now = rb ? rb->rotation() : t.rotation();
    engine::Quat turned = engine::Slerp(now, engine::LookRotation(direction, kUp), rotationSpeed * dt);
    if (rb) rb->SetRotation(turned);
    else t.SetRotation(turned);
}
