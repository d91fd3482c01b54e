#pragma once
// The coin balance in the bar, in sight on the tank screen at all times. While a shop shows its
// own balance (the controller's `CoinCount`) this one steps aside, so one balance shows at once.
// It lives on an object that stays active; `Display` carries the coin display (CoinCounter),
// which re-reads the balance whenever it shows and at every purchase or reward.
#include "engine/object.h"

class BarCoins : public engine::Component {
public:
    engine::Ref<engine::GameObject> Display;
    engine::Ref<engine::GameObject> ShopCoins;

    void Start() override { Follow(); }
    void Update() override { Follow(); }

private:
    void Follow();
};
