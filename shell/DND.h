#pragma once
// Keeps its object alive across scene changes, once: a second object carrying a DND (its scene
// entered again) destroys itself when it is created, and the first one stays.
#include "engine/object.h"

class DND : public engine::Component {
public:
    static inline engine::Ref<DND> instance;
    void Awake() override;
};
