/*
 * Changes the saved balance by reading and rewriting it, while refreshing copies it to CoinValue
 * and the label.
 */
#include "core/CoinCounter.h"

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace {
engine::Prefs& Store() { return engine::Runtime::Current()->prefs(); }
}  // namespace

void CoinCounter::AddCoins(int coins) {
    auto& p = Store();
    // With nothing stored, the default 100 counts as the balance, so adding 50 saves 150.
    p.SetInt(Keys::kCoins, coins + p.GetInt(Keys::kCoins, Keys::kDefaultCoins));
}

void CoinCounter::RemoveCoins(int coins) {
    auto& p = Store();
    p.SetInt(Keys::kCoins, p.GetInt(Keys::kCoins, Keys::kDefaultCoins) - coins);
}

void CoinCounter::RefreshCoins() {
    CoinValue = runtime().prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins);
    // An object without a label still updates CoinValue.
    if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = std::to_string(CoinValue);
}

void CoinCounter::RefreshAll(engine::Runtime& rt) {
    for (CoinCounter* c : rt.FindObjectsOfType<CoinCounter>()) c->RefreshCoins();
}
