/*
 * Shows Display whenever ShopCoins is not active in the hierarchy, checked every frame.
 */
#include "tank_screen/BarCoins.h"

void BarCoins::Follow() {
    engine::GameObject* d = Display.get();
    if (!d) return;
    engine::GameObject* shop = ShopCoins.get();
    bool shown = !(shop && shop->activeInHierarchy());
    if (d->activeSelf() != shown) d->SetActive(shown);
}
