#pragma once
// The food store "FISHFOOD", shared by every tank: 1 is full, 0 or less is empty. A stored value
// that is not a finite number (a damaged store) reads as empty, so the refill is offered.
//
// A full bag can also be bought for coins (BuyFull): the coins and the full bag are written in one
// transaction, so a kill in between neither takes the coins without the food nor gives the food
// for nothing.
#include "engine/prefs.h"

namespace engine {
class Runtime;
}

namespace FoodStore {

float Read(const engine::Prefs& prefs);

// Fills the bag for `price` coins, through the wallet and in one transaction. Refuses, writing
// nothing, when the stored balance is below the price (a price of 0 or less is free).
bool BuyFull(engine::Runtime& rt, int price);

// True when the stored balance pays `price`.
bool CanBuy(const engine::Runtime& rt, int price);

}  // namespace FoodStore
