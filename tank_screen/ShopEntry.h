#pragma once
// What the three shop entry kinds (FishList, PlantList, AccessList) share: showing the price
// badge and the one road of a purchase against the cached coin balance.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace ShopEntry {

// Hides the badge of a free item (price 0 or less); otherwise shows it with the price in
// decimal digits. `freeTag`, when given, shows exactly when the badge does not.
void ShowPrice(int price, engine::GameObject* priceBox, engine::Text* priceTxt, engine::GameObject* freeTag);

// Shows the item's name under its picture, one line, the letters made smaller for a long name
// so the whole name fits the label's width.
void ShowName(const std::string& name, engine::Text* nameTxt);

// Buys one item for `price` coins: a cached balance below the price shows the not-enough
// message and changes nothing; otherwise `place` puts the item into the tank (false: nothing
// was placed, nothing is taken), the item sound plays, the coins are taken and every coin
// display re-reads the balance. Placing and paying are one transaction of the store.
// Returns true when the item was bought.
bool Buy(engine::Runtime& rt, int price, const std::function<bool()>& place);

// A sparkle where the newest of `items` (just bought) stands on the screen.
void SparkleOnNewest(engine::Runtime& rt, const std::vector<engine::Ref<engine::GameObject>>& items);

// Binds a button to `fn` (replacing what it called before, so a reassigned entry buys once).
void Bind(engine::Button* button, std::function<void()> fn);

}  // namespace ShopEntry
