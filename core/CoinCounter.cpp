/*
 * Changes the stored coin balance by read, clamp and write, and copies it to CoinValue and the
 * labels only when a refresh runs.
 */
#include "core/CoinCounter.h"

#include <algorithm>
#include <climits>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"

// A balance of 2147483647 plus 10 stays 2147483647.
int CoinCounter::Saturated(int balance, int64_t change) {
    // |change| is at most 2^32 here, so the sum cannot overflow 64 bits.
    return static_cast<int>(std::clamp<int64_t>(int64_t{balance} + change, INT_MIN, INT_MAX));
}

int CoinCounter::Balance(const engine::Runtime& rt) { return rt.prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins); }

int CoinCounter::AddCoins(engine::Runtime& rt, int coins) {
    engine::Prefs& p = rt.prefs();
    const int balance = Saturated(Balance(rt), coins);
    p.SetInt(Keys::kCoins, balance);
    return balance;
}

int CoinCounter::RemoveCoins(engine::Runtime& rt, int coins) {
    engine::Prefs& p = rt.prefs();
    // Widened before the minus sign, as the negative of INT_MIN does not fit an int.
    const int balance = Saturated(Balance(rt), -int64_t{coins});
    p.SetInt(Keys::kCoins, balance);
    return balance;
}

void CoinCounter::RefreshCoins() {
    CoinValue = Balance(runtime());
    // An object without a label still brings CoinValue up to date.
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = std::to_string(CoinValue);
}

void CoinCounter::RefreshAll(engine::Runtime& rt) {
    for (CoinCounter* c : rt.FindObjectsOfType<CoinCounter>()) c->RefreshCoins();
}
