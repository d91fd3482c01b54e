#pragma once
// The scene "Splash": the game's name and art while the surviving objects are placed; "Home"
// follows 2 s after it starts.
#include "engine/runtime.h"

namespace scenes {

inline constexpr const char* kSplashScene = "Splash";

void BuildSplashScene(engine::Runtime& rt);

}  // namespace scenes
