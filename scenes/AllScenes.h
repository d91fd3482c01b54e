#pragma once
// Every scene of the game, registered by name, and the scene a run starts in.
#include <string>

#include "engine/runtime.h"
#include "scenes/Survivors.h"

namespace scenes {

// Registers the builder of every scene with the runtime.
void RegisterAll(engine::Runtime& rt);
// "Splash" once it is registered, else "Demo".
std::string DefaultStartScene(const engine::Runtime& rt);

// Loads the first scene of a run with the surviving objects in place (PlaceSurvivors), whichever
// scene that is.
void StartIn(engine::Runtime& rt, const std::string& scene);

}  // namespace scenes
