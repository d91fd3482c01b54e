#include "tank_screen/TankStats.h"

#include <algorithm>
#include <cmath>

#include "ads/AdmobHandler.h"
#include "aquarium/Dust.h"
#include "aquarium/FishTank.h"
#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "core/ContentText.h"
#include "core/FoodStore.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"
#include "tank_screen/FishTankManager.h"

namespace {
constexpr int kFoodRefill = 2;  // the only reward this panel pays
}  // namespace

TankStats::TankStats() { RegisterOperation("RefillTank", [this] { RefillTank(); }); }

void TankStats::Start() {
    dust = runtime().FindObjectOfType<Dust>();
    fishTankMngr = runtime().FindObjectOfType<FishTankManager>();
    RefreshTankStats();
}

std::string TankStats::Percent(float fraction) {
    // The product is taken in single precision, as the store holds the value: 0.49999988 x 100
    // rounds to 50, not 49.
    // A figure of a damaged store stays readable: never below 0 % nor above 100 %.
    float scaled = std::isnan(fraction) ? 0.0f : std::clamp(fraction * 100.0f, 0.0f, 100.0f);
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(scaled)))) + "%";
}

void TankStats::RefreshTankStats() {
    if (engine::Text* t = TankNameTxt.get()) t->text = CommonVars::FishTank;
    int fishCount = 0;
    if (FishTankManager* m = fishTankMngr.get())
        if (FishTank* tank = m->fishTank.get()) fishCount = static_cast<int>(tank->AllFishes.size());
    if (engine::Text* t = fishCountTxt.get()) t->text = std::to_string(fishCount);
    FoodPercent = FoodStore::Read(runtime().prefs());
    if (engine::Image* fill = foodFill.get()) fill->fillAmount = FoodPercent;
    if (engine::Text* t = foodstatTxt.get()) t->text = content::Text("tank_screen.json", "statsFoodLeft") + "\n" + Percent(FoodPercent);
    if (engine::GameObject* btn = RefilBtn.get()) btn->SetActive(FoodPercent < 0.5f);
    if (engine::GameObject* btn = BuyFoodBtn.get()) btn->SetActive(FoodPercent < 0.5f);
    if (engine::GameObject* note = RefillNote.get()) note->SetActive(FoodPercent >= 0.5f);
    shownShort_ = -1;
    ShowBuyState();
}

// The coin button follows the wallet while it shows (a coin reward can arrive meanwhile).
void TankStats::ShowBuyState() {
    engine::GameObject* btn = BuyFoodBtn.get();
    if (!btn || !btn->activeInHierarchy()) return;
    const int isShort = FoodStore::CanBuy(runtime(), FoodPrice) ? 0 : 1;
    if (isShort == shownShort_) return;
    shownShort_ = isShort;
    ExtensionMethods::SetAlpha(*btn, isShort ? 0.45f : 1.0f);
    if (auto* b = btn->GetComponent<engine::Button>()) b->interactable = !isShort;
}

float TankStats::Range(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue) {
    return (NewMax - NewMin) * (OldValue - OldMin) / (OldMax - OldMin) + NewMin;
}

void TankStats::Update() {
    ShowBuyState();
    Dust* d = dust.get();
    if (!d) return;
    // Once the dust is complete its countdown stops where it last was; after a jump of the
    // clock (a phone asleep for a day) that is far from 0, and the glass would look clean
    // although the dust is complete. A complete dust is 0 % clean, whatever the last count.
    const bool complete = d->IsReady();
    CleanPercent = complete ? 0.0f : Range(0, d->msToWait / 1000.0f, 0, 1, d->SecondRemaining);
    if (engine::Text* t = CleanlinessPerTxt.get()) t->text = Percent(CleanPercent);
    if (engine::Image* fill = CleanProgressFill.get()) fill->fillAmount = CleanPercent;
    if (engine::Text* t = CleanTimeTxt.get())
        t->text = complete && !d->RemainingTime.empty() ? "00:00:00" : d->RemainingTime;
    if (engine::GameObject* f = Fungus.get()) ExtensionMethods::SetAlpha(*f, 1 - CleanPercent);
}

void TankStats::FixedUpdate() {
    FishTankManager* m = fishTankMngr.get();
    engine::GameObject* btn = m ? m->CleanBtn.get() : nullptr;
    if (!btn) return;
    if (CleanPercent <= 0.5f) {
        if (!btn->activeSelf()) btn->SetActive(true);
    } else if (btn->activeSelf()) {
        btn->SetActive(false);
    }
}

void TankStats::WatchVideoForRefillFood() {
    GameSound::Click();
    if (!AdmobHandler::instance) return;
    RewardID = kFoodRefill;
    RewardedVideo::Request(*this, [this] { VideoCompletedSuccessfully(); }, [this] { VideoFailed(); });
}

void TankStats::VideoCompletedSuccessfully() {
    RewardedVideo::Unsubscribe(*this);
    if (RewardID == kFoodRefill) Invoke("RefillTank", 0.3f);
}

void TankStats::VideoFailed() { RewardedVideo::Unsubscribe(*this); }

void TankStats::RefillTank() {
    runtime().prefs().SetFloat(Keys::kFishFood, 1.0f);
    RefreshTankStats();
    if (engine::GameObject* msg = Refilled.get()) msg->SetActive(true);
}

void TankStats::BuyFoodForCoins() {
    GameSound::Click();
    if (!FoodStore::BuyFull(runtime(), FoodPrice)) {
        if (FishTankManager* m = fishTankMngr.get()) m->CoinsNotEnough();
        ShowBuyState();
        return;
    }
    CoinCounter::RefreshAll(runtime());
    RefreshTankStats();
    if (engine::GameObject* msg = Refilled.get()) msg->SetActive(true);
}

void TankStats::ClosePanel(engine::GameObject& obj) {
    GameSound::Click();
    obj.SetActive(false);
}

// A screen that closes with its video still pending must never be reached by that video.
void TankStats::OnDestroy() { RewardedVideo::Unsubscribe(*this); }
