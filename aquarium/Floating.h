#pragma once
// A loose object in the water that hungry fish seek and eat (food pellets). A hungry fish whose
// collider starts to touch it is fed, and the object is destroyed.
#include "engine/object.h"
#include "engine/physics.h"

enum class FloatObject { food = 0, grass = 1 };

class Floating : public engine::Component {
public:
    FloatObject floatObject = FloatObject::food;  // no behaviour depends on it
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
