#pragma once
// The food store "FISHFOOD", shared by every tank: 1 is full, 0 or less is empty. A stored value
// that is not a finite number (a damaged store) reads as empty, so the refill is offered.
#include "engine/prefs.h"

namespace FoodStore {

float Read(const engine::Prefs& prefs);

}  // namespace FoodStore
