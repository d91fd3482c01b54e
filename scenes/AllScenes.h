#pragma once
// Every scene of the game, registered by name, and the scene a run starts in.
#include <string>

#include "engine/runtime.h"

namespace scenes {

// Registers the builder of every scene with the runtime.
void RegisterAll(engine::Runtime& rt);
// The objects that survive every scene change (sound player, video broker), placed once at start.
void PlaceSurvivors(engine::Runtime& rt);

// "Tank" once it is registered, else "Demo".
std::string DefaultStartScene(const engine::Runtime& rt);

}  // namespace scenes
