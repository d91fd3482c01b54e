#pragma once
// The tank stats panel and the dust overlay's driver. The panel shows the tank's name, its fish
// count, the food store and the cleanliness of the glass with the time left until the dust is
// complete, and offers a food refill for a rewarded video or for coins (`BuyFoodBtn`, greyed with
// its price while the wallet is short). The component works whether or not
// its panel is shown: every frame it turns the dust countdown into the overlay's opacity, and
// every physics step it shows or hides the controller's cleaning button.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class Dust;
class FishTankManager;

class TankStats : public engine::Component {
public:
    engine::Ref<engine::Text> TankNameTxt;
    engine::Ref<engine::Text> fishCountTxt;
    engine::Ref<engine::Text> CleanlinessPerTxt;
    engine::Ref<engine::Text> CleanTimeTxt;
    engine::Ref<engine::Text> foodstatTxt;
    engine::Ref<engine::Image> CleanProgressFill;
    engine::Ref<engine::Image> foodFill;
    float CleanPercent = 0;
    float FoodPercent = 0;
    engine::Ref<Dust> dust;
    engine::Ref<engine::GameObject> Fungus;
    engine::Ref<engine::GameObject> RefilBtn;
    engine::Ref<engine::GameObject> Refilled;
    int RewardID = 0;
    engine::Ref<FishTankManager> fishTankMngr;
    // The refill for coins: shown with RefilBtn, greyed and not tappable while the wallet is short.
    engine::Ref<engine::GameObject> BuyFoodBtn;
    engine::Ref<engine::GameObject> RefillNote;  // the line shown instead of the two buttons
    int FoodPrice = 40;

    TankStats();
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void RefreshTankStats();
    static float Range(float OldMin, float OldMax, float NewMin, float NewMax, float OldValue);
    void WatchVideoForRefillFood();
    void VideoCompletedSuccessfully();
    void VideoFailed();
    void RefillTank();
    // Fills the bag for FoodPrice coins (one transaction); too few coins: the not-enough message.
    void BuyFoodForCoins();
    void ClosePanel(engine::GameObject& obj);

    // A fraction as a whole percentage, halves to the even number: 0.125 -> "12%".
    static std::string Percent(float fraction);

private:
    void ShowBuyState();
    int shownShort_ = -1;  // whether the coin button was last drawn greyed (-1: not yet)
};
