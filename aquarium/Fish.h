#pragma once
// A fish's swimming: it cruises straight along its own forward axis and only turns back toward
// a random point of the tank once it has left the tank's bounds; in eat mode it swims straight
// at the food. A tap makes it dart (GetAway), after which its speed decays very slowly.
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

class FishTank;

class Fish : public engine::Component {
public:
    engine::Ref<FishTank> fishTank;
    engine::Vec3 NextPosition{0};
    float minSpeed = 1;
    float maxSpeed = 2;
    float Speed = 0;
    float rotationSpeed = 2;
    float pace = 1;  // cruising goes at Speed times this (a very hungry fish swims slower)
    int MyId = 0;
    std::string MyUniqueID;
    bool OnEatMode = false;
    engine::Vec3 FoodDestination{0};
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    void Update() override;
    // One frame of swimming straight at FoodDestination, never past it.
    void GoForFood();
    void GetAway() { Speed = 4 * maxSpeed; }
};
