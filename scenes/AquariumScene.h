#pragma once
// The scene "Aquarium": one tank with its fish, decorations, dust and dead-fish panel, without
// the tank screen's controls. It shows the aquarium simulation on its own (scripted runs,
// screenshots, the simulation benchmark).
#include "engine/runtime.h"

namespace scenes {

inline constexpr const char* kAquariumScene = "Aquarium";

// Builds the scene into the running runtime (register it with RegisterScene).
void BuildAquarium(engine::Runtime& rt);

// The dust delay of the tank screen from content/settings.json ("dustDelayMs"); a missing or
// unreadable setting is reported and the default of 2 days is used.
float DustDelayMs();

}  // namespace scenes
