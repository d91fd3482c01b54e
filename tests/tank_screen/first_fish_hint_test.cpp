// The first tank's welcome: a hand at the fish shop's button naming the free fish, aside while
// a panel is open, gone for good with the first fish bought; never for a tank that has fish.
#include "engine/ui.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using FirstFish = TankScreen;

TEST_F(FirstFish, TheHandPointsAtTheShopUntilTheFirstFishIsBought) {
    Open();
    h.Frames(3);
    ASSERT_TRUE(Shown("FirstFishHint"));
    EXPECT_NE(Obj("FirstFishText").GetComponent<engine::Text>()->text.find("Guppy is free"), std::string::npos);

    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    EXPECT_FALSE(Shown("FirstFishHint")) << "the open shop has the screen";
    TapUI("CloseFishPanel");
    h.Seconds(0.6f);
    EXPECT_TRUE(Shown("FirstFishHint")) << "still no fish";

    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    TapUI("FishList0");
    TapUI("CloseFishPanel");
    h.Seconds(0.6f);
    EXPECT_FALSE(Shown("FirstFishHint"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kFirstFishHint, 0), 1);

    // Even with the tank emptied again, the welcome was had.
    Tank().AllFishes.clear();
    Open();
    h.Frames(5);
    EXPECT_FALSE(Shown("FirstFishHint"));
}

TEST_F(FirstFish, ATankThatHasFishOrAPlayerWithMoreTanksNeverSeesIt) {
    Open();
    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    TapUI("FishList0");
    h.prefs().DeleteKey(Keys::kFirstFishHint);
    Open();  // the saved fish come back with the tank
    h.Frames(5);
    EXPECT_FALSE(Shown("FirstFishHint"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kFirstFishHint, 0), 0) << "nothing was bought while it watched";

    h.prefs().SetInt(Keys::kTankCount, 2);
    Open("Empty");
    h.Frames(5);
    EXPECT_FALSE(Shown("FirstFishHint"));
}

}  // namespace
}  // namespace tank_test
