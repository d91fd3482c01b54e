/*
 * Runs the home screen's panels and grants what the player earns there. An offer goes through
 * StartOffer, which notes the reward in RewardID and subscribes to the rewarded video; success
 * then schedules the matching grant by name, while failure only unsubscribes. Tank slots and food
 * are kept in the saved preferences. Update redraws the food level and the coin button from the
 * current state, so the grants need not touch those widgets.
 */
#include "home/HomeManager.h"

#include <algorithm>
#include <cmath>

#include "ads/AdPolicy.h"
#include "ads/AdmobHandler.h"
#include "core/CoinCounter.h"
#include "core/Discoveries.h"
#include "core/FoodStore.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/texts.h"
#include "engine/ui.h"
#include "engine/ui.h"
#include "shell/Celebration.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"
#include "shell/PanelTurns.h"

namespace {
constexpr float kRewardDelay = 0.3f;

// A message panel pops up from a little smaller.
void ShowMessage(const engine::Ref<engine::GameObject>& panel) {
    if (engine::GameObject* p = panel.get()) ExtensionMethods::Popup(*p, 0.7f, 1.0f, 0.3f);
}
}  // namespace

HomeManager::HomeManager() {
    // These names must match the strings given to Invoke in VideoCompletedSuccessfully, or the
    // paid reward has nothing to run.
    RegisterOperation("EarnCoins", [this] { EarnCoins(); });
    RegisterOperation("TankUnlock", [this] { TankUnlock(); });
    RegisterOperation("RefillTank", [this] { RefillTank(); });
}

void HomeManager::Start() {
    auto& prefs = runtime().prefs();
    // The album's discoveries: an older store counts what its tanks hold now, once.
    Discoveries::ReadOldStoreOnce(prefs, runtime().wallClock().NowTicks());
    // The first visit ever asks for the ad choice. The flag goes up as soon as the panel is
    // open, so a player who leaves without choosing is not asked again by itself.
    if (prefs.GetInt(Keys::kAdSettingFirst, 0) != 0) return;
    // Returns before the flag is set, so without an AdPolicy the question stays open for a later
    // visit.
    if (!AdPolicy::instance) return;
    // The ad choice comes first of the panels of a first visit; it slides in in its turn.
    PanelTurns::Ask(
        runtime(), PanelTurns::kConsent,
        [] {
            if (AdPolicy* consent = AdPolicy::instance.get()) consent->OpenPanel();
        },
        [] {
            AdPolicy* consent = AdPolicy::instance.get();
            return consent && consent->PanelIn;
        });
    prefs.SetInt(Keys::kAdSettingFirst, 1);
}

// The coin button follows the wallet (a coin video or the wheel may pay while the panel is open).
void HomeManager::Update() {
    ShowFoodLevel();
    engine::GameObject* btn = BuyFoodBtn.get();
    if (!btn || !btn->activeInHierarchy()) {
        // Forgets the drawn state while hidden, so the button is drawn afresh when it shows again.
        shownShort_ = -1;
        return;
    }
    const int isShort = FoodStore::CanBuy(runtime(), FoodPrice) ? 0 : 1;
    if (isShort == shownShort_) return;
    shownShort_ = isShort;
    ExtensionMethods::SetAlpha(*btn, isShort ? 0.45f : 1.0f);
    if (auto* b = btn->GetComponent<engine::Button>()) b->interactable = !isShort;
}

// The subscribed callbacks hold this object's raw pointer, so they must be dropped before it goes.
void HomeManager::OnDestroy() { RewardedVideo::Unsubscribe(*this); }

void HomeManager::OpenStore() {
    if (engine::GameObject* p = StorePanel.get()) p->SetActive(true);
    GameSound::Click();
}

void HomeManager::CloseStore() {
    if (engine::GameObject* p = StorePanel.get()) p->SetActive(false);
    GameSound::Click();
}

void HomeManager::WatchVideoFor50() { StartOffer(kCoins); }
void HomeManager::WatchVideoForUnlockTank() { StartOffer(kTankSlot); }
int HomeManager::FoodPercent(float food) {
    // Clamps before rounding: 0.854 gives 85, and 1.2 gives 100.
    return static_cast<int>(std::nearbyint(std::clamp(food, 0.0f, 1.0f) * 100.0f));
}

void HomeManager::ShowFoodLevel() {
    const engine::Image* fill = FoodLevelFill.get();
    if (!fill || !fill->gameObject().activeInHierarchy()) {
        shownLevel_ = -1;
        return;
    }
    const float food = FoodStore::Read(runtime().prefs());
    const int percent = FoodPercent(food);
    if (percent == shownLevel_) return;
    shownLevel_ = percent;
    FoodLevelFill->fillAmount = std::clamp(food, 0.0f, 1.0f);
    if (engine::Text* t = FoodLevelText.get()) t->text = std::to_string(percent) + " %";
}

void HomeManager::WatchVideoForRefillFood() {
    const float food = FoodStore::Read(runtime().prefs());
    engine::GameObject* ask = FoodAsk.get();
    // At exactly half, or with no question panel to show, the video starts at once; the raw level
    // decides, not the rounded percent.
    if (food <= 0.5f || !ask) return StartOffer(kFood);
    GameSound::Click();
    if (engine::Text* t = FoodAskText.get())
        t->text = engine::Fill(foodStillFull, {{"n", std::to_string(FoodPercent(food))}});
    ask->SetActive(true);
}

void HomeManager::ConfirmFoodVideo() {
    if (engine::GameObject* ask = FoodAsk.get()) ask->SetActive(false);
    StartOffer(kFood);
}

void HomeManager::CancelFoodVideo() {
    if (engine::GameObject* ask = FoodAsk.get()) ask->SetActive(false);
    GameSound::Click();
}

void HomeManager::StartOffer(int reward) {
    GameSound::Click();
    if (!AdmobHandler::instance) return;
    // Set before the request, since the success callback reads it to choose the grant.
    RewardID = reward;
    RewardedVideo::Request(*this, [this] { VideoCompletedSuccessfully(); }, [this] { VideoFailed(); });
}

void HomeManager::VideoCompletedSuccessfully() {
    RewardedVideo::Unsubscribe(*this);
    switch (RewardID) {
        // The grant is fixed here by name, so another offer tapped during the delay changes
        // RewardID but not this reward.
        case kCoins: Invoke("EarnCoins", kRewardDelay); break;
        case kTankSlot: Invoke("TankUnlock", kRewardDelay); break;
        case kFood: Invoke("RefillTank", kRewardDelay); break;
        default: break;
    }
}

void HomeManager::VideoFailed() { RewardedVideo::Unsubscribe(*this); }

void HomeManager::EarnCoins() {
    // Read before the coins are added, because the celebration is given the earlier balance as
    // well.
    const int before = CoinCounter::Balance(runtime());
    const int after = CoinCounter::AddCoins(runtime(), kVideoCoins);
    CoinCounter::RefreshAll(runtime());
    ShowMessage(EarnedCoins);
    // Out of the offer that paid, or the middle of the screen.
    engine::Vec2 from = runtime().input.screen * 0.5f;
    if (engine::GameObject* o = CoinsFrom.get(); o && o->activeInHierarchy())
        if (auto* r = o->GetComponent<engine::UIRect>()) from = (r->ScreenRect().min + r->ScreenRect().max) * 0.5f;
    Celebration::Coins(runtime(), from, before, after);
}

void HomeManager::TankUnlock() {
    auto& prefs = runtime().prefs();
    // A store without the key counts as the default number of slots, so the first unlock saves
    // that default plus one.
    prefs.SetInt(Keys::kTankSlotCount, prefs.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots) + 1);
    ShowMessage(UnlockedTank);
}

void HomeManager::RefillTank() {
    // Sets full rather than adding, so whatever was left in the bag does not carry over.
    runtime().prefs().SetFloat(Keys::kFishFood, 1.0f);
    ShowMessage(Refilled);
}

void HomeManager::BuyFoodForCoins() {
    GameSound::Click();
    // A refused purchase ends here with no message; the click has already sounded.
    if (!FoodStore::BuyFull(runtime(), FoodPrice)) return;
    CoinCounter::RefreshAll(runtime());
    ShowMessage(Refilled);
}

void HomeManager::ClosePanel(engine::GameObject& obj) {
    GameSound::Click();
    obj.SetActive(false);
}
