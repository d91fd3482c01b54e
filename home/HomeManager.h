#pragma once
// The home screen's hub: the first-visit ad-consent prompt, the store panel, and the three
// rewarded-video offers (50 coins, one more tank slot, a full food bag). A paid video grants
// its reward 0.3 s after the broker's reward event, with the offer's message panel.
//
// One offer is pending at a time: the last tapped offer decides the reward (`RewardID`), and the
// handlers are subscribed at most once, so one paid video grants exactly one reward. They are
// dropped by whichever broker event comes first, or when the home screen goes.
//
// The full food bag can also be bought for coins (`BuyFoodBtn`, greyed with its price while the
// wallet is short), so a player without videos can always feed the fish.
//
// The food offer shows how full the bag is; with the bag more than half full, its video asks
// first ("Your food bag is still 85 % full"), so a video is not spent on a bag that needs none.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class HomeManager : public engine::Component {
public:
    enum Reward { kCoins = 0, kTankSlot = 1, kFood = 2 };
    static constexpr int kVideoCoins = 50;

    engine::Ref<engine::GameObject> StorePanel;
    engine::Ref<engine::GameObject> Refilled;
    engine::Ref<engine::GameObject> UnlockedTank;
    engine::Ref<engine::GameObject> EarnedCoins;
    engine::Ref<engine::GameObject> CoinsFrom;  // where the video's coins fly out of (the offer)
    int RewardID = 0;  // 0 coins, 1 a slot, 2 food; set by the offer buttons, never reset
    engine::Ref<engine::GameObject> BuyFoodBtn;
    int FoodPrice = 40;
    // The bag's level on the food offer, and the question before a video for a bag still more
    // than half full ("{n}" the percent).
    engine::Ref<engine::Image> FoodLevelFill;
    engine::Ref<engine::Text> FoodLevelText;
    engine::Ref<engine::GameObject> FoodAsk;
    engine::Ref<engine::Text> FoodAskText;
    std::string foodStillFull;

    HomeManager();
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OpenStore();
    void CloseStore();
    void WatchVideoFor50();
    void WatchVideoForUnlockTank();
    // With the bag more than half full, asks first (FoodAsk); else starts the video.
    void WatchVideoForRefillFood();
    // The question's two answers.
    void ConfirmFoodVideo();
    void CancelFoodVideo();
    // The bag's level as the offer shows it: whole percent, 0 to 100.
    static int FoodPercent(float food);
    void VideoCompletedSuccessfully();
    void VideoFailed();
    // The rewards, called by name 0.3 s after the reward event.
    void EarnCoins();
    void TankUnlock();
    void RefillTank();
    // Fills the bag for FoodPrice coins, in one transaction with the coins; nothing when short.
    void BuyFoodForCoins();
    // The close buttons of the three message panels.
    void ClosePanel(engine::GameObject& obj);

private:
    void StartOffer(int reward);
    void ShowFoodLevel();
    int shownShort_ = -1;  // whether the coin button was last drawn greyed (-1: not yet)
    int shownLevel_ = -1;  // the percent the food offer shows
};
