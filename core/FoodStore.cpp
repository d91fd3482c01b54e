/*
 * Keeps the food level as one float and refills it for coins, checking the balance before the
 * batch opens.
 */
#include "core/FoodStore.h"

#include <algorithm>
#include <cmath>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/runtime.h"

namespace FoodStore {

float Read(const engine::Prefs& prefs) {
    // A store without the key reads as a full bag.
    const float food = prefs.GetFloat(Keys::kFishFood, Keys::kDefaultFishFood);
    return std::isfinite(food) ? food : 0.0f;
}

bool CanBuy(const engine::Runtime& rt, int price) { return CoinCounter::Balance(rt) >= std::max(price, 0); }

bool BuyFull(engine::Runtime& rt, int price) {
    if (!CanBuy(rt, price)) return false;
    engine::Prefs::Batch batch(rt.prefs());
    // A price of -5 is compared as 0 above and leaves the wallet alone.
    if (price > 0) CoinCounter::RemoveCoins(rt, price);
    rt.prefs().SetFloat(Keys::kFishFood, 1.0f);
    batch.Commit();
    return true;
}

}  // namespace FoodStore
