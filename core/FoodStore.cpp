/*
 * Reads the food level without clamping: a finite 1.5 or -0.2 comes back unchanged.
 */
#include "core/FoodStore.h"

#include <cmath>

#include "core/SavedKeys.h"

namespace FoodStore {

float Read(const engine::Prefs& prefs) {
    const float food = prefs.GetFloat(Keys::kFishFood, Keys::kDefaultFishFood);
    return std::isfinite(food) ? food : 0.0f;
}

}  // namespace FoodStore
