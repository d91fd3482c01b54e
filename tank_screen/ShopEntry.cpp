/*
 * Shows a shop item's price and name, binds its button and carries out the purchase. Buy checks
 * the cached balance, lets the caller's callback place the item, then takes the coins inside the
 * same store batch. SparkleOnNewest is a separate step for the caller once Buy has returned true.
 */
#include "tank_screen/ShopEntry.h"

#include <algorithm>
#include <string>

#include "core/CoinCounter.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "shell/Celebration.h"
#include "shell/GameSound.h"
#include "tank_screen/FishTankManager.h"

namespace ShopEntry {

void ShowPrice(int price, engine::GameObject* priceBox, engine::Text* priceTxt, engine::GameObject* freeTag) {
    bool free = price <= 0;
    if (priceBox) priceBox->SetActive(!free);
    if (!free && priceTxt) priceTxt->text = std::to_string(price);
    if (freeTag) freeTag->SetActive(free);
}

void ShowName(const std::string& name, engine::Text* nameTxt) {
    if (!nameTxt) return;
    nameTxt->text = name;
    nameTxt->wrap = false;
    int letters = 0;
    // Counts UTF-8 characters, not bytes: a continuation byte has 10 as its top bits and adds
    // nothing, so a two-byte accented letter counts once.
    for (unsigned char c : name) letters += (c & 0xC0) != 0x80;
    float width = 120;
    if (auto* r = nameTxt->GetComponent<engine::UIRect>()) width = r->size.x;
    // About 0.58 of the size per letter in the rounded face; never below a readable 12.
    constexpr float kLargest = 18, kSmallest = 12;
    // With a width of 120, 14 letters give 120 / 8.12, about 14.8; 10 letters give about 20.7,
    // which the clamp cuts to 18. An empty name takes the largest size and avoids dividing by
    // zero.
    float fit = letters > 0 ? width / (0.58f * static_cast<float>(letters)) : kLargest;
    nameTxt->fontSize = std::clamp(fit, kSmallest, kLargest);
}

bool Buy(engine::Runtime& rt, int price, const std::function<bool()>& place) {
    FishTankManager* manager = rt.FindObjectOfType<FishTankManager>();
    if (CoinCounter::CoinValue < price) {
        if (manager) manager->CoinsNotEnough();
        return false;
    }
    {
        // A crash between placing and paying must not leave a free item (or a paid-for nothing).
        engine::Prefs::Batch batch(rt.prefs());
        // A refusal leaves before the sound, the payment and the Commit.
        if (!place()) return false;
        if (GameSound* sound = GameSound::instance.get()) {
            sound->PlaySound1(0);
            if (price > 0) sound->PlayCue(GameSound::Cue::Purchase);
        }
        // A negative price means free, like 0: it must never pay the player.
        CoinCounter::RemoveCoins(rt, std::max(price, 0));
        batch.Commit();
    }
    if (manager) manager->RefreshAllCoins();
    return true;
}

void SparkleOnNewest(engine::Runtime& rt, const std::vector<engine::Ref<engine::GameObject>>& items) {
    if (items.empty()) return;
    // The last element counts as the newest, so the list must be one that new items are appended
    // to.
    const engine::GameObject* item = items.back().get();
    const FishTankManager* m = rt.FindObjectOfType<FishTankManager>();
    const engine::Camera* cam = m ? m->MyCam.get() : nullptr;
    if (!item || !cam) return;
    const engine::Vec3 at = cam->WorldToScreen(item->transform().position());
    Celebration::Sparkle(rt, {at.x, at.y});
}

void Bind(engine::Button* button, std::function<void()> fn) {
    if (!button) return;
    button->RemoveAllListeners();
    button->AddListener(std::move(fn));
}

}  // namespace ShopEntry
