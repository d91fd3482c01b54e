#pragma once
// The fun-facts screen: the species picture and name on the left, the numbered facts in a
// scroll view on the right, a row of species buttons below and a back button to "Home".
#include <string>

#include "engine/runtime.h"

namespace scenes {

inline constexpr const char* kFunFactsScene = "FunFacts";

// Builds the scene into the running runtime from content/funfacts.json (register it with
// RegisterScene). Species button i is named "Species<i>".
void BuildFunFactsScene(engine::Runtime& rt);

}  // namespace scenes
