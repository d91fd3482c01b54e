#pragma once
// Moves on from the scene it sits in after a delay: the splash screen loads "Home" 2 s after it
// starts ("SceneLoad", a timed call on the game clock).
#include <string>

#include "engine/object.h"

class AutomaticSceneSwitch : public engine::Component {
public:
    std::string LevelName = "Home";
    float DelayTime = 2;

    AutomaticSceneSwitch();
    void Start() override;
    // Loads LevelName; the name goes to the scene loader unchecked.
    void SceneLoad();
};
