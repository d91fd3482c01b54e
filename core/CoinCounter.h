#pragma once
// The coin wallet: the saved balance "COINS" and a display that shows it on a text label and
// caches it for the shops' buying test (CoinValue). Every change of the balance is followed by
// a refresh of the displays in the running scene, which keeps the cache right.
#include "engine/object.h"

class CoinCounter : public engine::Component {
public:
    // The balance as read by the latest RefreshCoins of any display; 0 until the first one.
    static inline int CoinValue = 0;

    // "COINS" := coins + stored balance. Touches no display and not CoinValue.
    static void AddCoins(int coins);
    // "COINS" := stored balance - coins, with no bound test.
    static void RemoveCoins(int coins);

    // Re-reads the balance into CoinValue and shows it on this object's text label.
    void RefreshCoins();
    void OnEnable() override { RefreshCoins(); }

    // RefreshCoins on every display active in the running scene.
    static void RefreshAll(engine::Runtime& rt);
};
