#pragma once
// The coin wallet: the saved balance "COINS" and a display that shows it on a text label and
// caches it for the shops' buying test (CoinValue). Every change of the balance is followed by
// a refresh of the displays in the running scene, which keeps the cache right.
//
// AddCoins and RemoveCoins are the only road to "COINS": every reward, purchase and bonus goes
// through them. The balance saturates at the int's ends instead of wrapping round, so a reward
// paid to a balance near the largest int never turns it negative. Both take the runtime they work
// on and join a Prefs::Batch the caller has open, so a payment and its record are one transaction.
#include <cstdint>

#include "engine/object.h"

namespace engine {
class Runtime;
}

class CoinCounter : public engine::Component {
public:
    // The balance as read by the latest RefreshCoins of any display; 0 until the first one.
    static inline int CoinValue = 0;

    // "COINS" := stored balance + coins, saturated at the int's ends. Returns the new balance.
    // Touches no display and not CoinValue.
    static int AddCoins(engine::Runtime& rt, int coins);
    // "COINS" := stored balance - coins, saturated at the int's ends, with no bound test (the
    // callers test CoinValue first). Returns the new balance.
    static int RemoveCoins(engine::Runtime& rt, int coins);
    // The stored balance (default 100).
    static int Balance(const engine::Runtime& rt);
    // balance + change clamped to the int's range.
    static int Saturated(int balance, int64_t change);

    // Re-reads the balance into CoinValue and shows it on this object's text label.
    void RefreshCoins();
    void OnEnable() override { RefreshCoins(); }

    // RefreshCoins on every display active in the running scene.
    static void RefreshAll(engine::Runtime& rt);
};
