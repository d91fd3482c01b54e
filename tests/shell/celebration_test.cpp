// Rewards that are felt: claimed coins fly into the coin display, which counts up and ends on
// the wallet's balance; the big wins rain confetti; a bought fish sparkles where it lands; with
// reduced motion nothing flies and the new number is there at once.
#include <gtest/gtest.h>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/ui.h"
#include "rewards/DailyBonus.h"
#include "rewards/SpinWheel.h"
#include "scenes/HomeScene.h"
#include "scenes/SoundSetup.h"
#include "shell/Celebration.h"
#include "shell/Comfort.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace {

struct CoinFlight : testing::Test {
    tk_test::Harness h;
    CoinFlight() {
        // Set before a scene is loaded, so that the consent choice and the guides do not stand
        // over the screen under test.
        for (const char* flag : {Keys::kAdSettingFirst, Keys::kMainGuide, Keys::kTankGuide1}) h.prefs().SetInt(flag, 1);
        scenes::AddGameSound(h.rt());
        h.rt().RegisterScene(scenes::kHomeScene, scenes::BuildHomeScene);
    }
    void Enter(bool reducedMotion = false) {
        Comfort::Choice c;
        c.reducedMotion = reducedMotion;
        // The choice is saved before the scene loads, so the home screen is built with it already
        // in force.
        Comfort::Save(h.rt(), c);
        h.rt().LoadScene(scenes::kHomeScene);
        h.Frames(2);
    }
    // These look their object up at every call and do not check for null, so Enter must come
    // first.
    Celebration& Party() { return *h.rt().FindObjectOfType<Celebration>(); }
    DailyBonus& Bonus() { return *h.rt().FindObjectOfType<DailyBonus>(); }
    engine::Text& Shown() { return *h.rt().FindObject("HomeCoins")->GetComponent<engine::Text>(); }
    int ShownNumber() { return std::stoi(Shown().text); }
};

TEST_F(CoinFlight, ClaimedCoinsFlyInAndTheDisplayCountsUpToTheWallet) {
    Enter();
    Bonus().ClickCollectBtn(0);
    EXPECT_EQ(CoinCounter::Balance(h.rt()), 125) << "the wallet is paid at once";
    EXPECT_GT(Party().CoinsFlying(), 0);
    EXPECT_EQ(ShownNumber(), 100) << "the display waits for the coins";

    // The first bonus takes the wallet from 100 to 125. Each frame may hold or raise the number,
    // and at least one must show a value strictly between; a straight jump would leave between
    // false.
    int last = 100;
    bool between = false;
    for (int f = 0; f < 90; ++f) {
        h.Frames(1);
        const int now = ShownNumber();
        EXPECT_GE(now, last) << "it only counts up";
        between = between || (now > 100 && now < 125);
        last = now;
    }
    EXPECT_TRUE(between) << "it counts rather than jumps";
    EXPECT_EQ(Shown().text, "125");
    EXPECT_EQ(Party().CoinsFlying(), 0);
    EXPECT_FALSE(Party().Counting());
}

TEST_F(CoinFlight, WithReducedMotionTheNewNumberFadesInAtOnceAndNothingFlies) {
    Enter(true);
    // Step 6 is one that rains confetti in the table below, so the zero here comes from reduced
    // motion and not from a small win.
    Bonus().ClickCollectBtn(6);
    EXPECT_EQ(Shown().text, std::to_string(CoinCounter::Balance(h.rt())));
    EXPECT_EQ(Party().CoinsFlying(), 0);
    EXPECT_EQ(Party().ConfettiFalling(), 0);
    h.Frames(2);
    EXPECT_LT(Shown().color.a, 1.0f) << "a short fade";
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Shown().color.a, 1.0f);
}

struct ConfettiCase {
    const char* name;
    int step;  // a daily bonus step claimed, or -1: the wheel pays
    bool confetti;
};

class Confetti : public CoinFlight, public testing::WithParamInterface<ConfettiCase> {};

TEST_P(Confetti, OnlyTheBigWinsRainConfettiAndItAllGoes) {
    Enter();
    if (GetParam().step >= 0) Bonus().ClickCollectBtn(GetParam().step);
    else h.rt().FindObjectOfType<SpinWheel>(true)->rewardCoins(50);
    h.Frames(20);
    EXPECT_EQ(Party().ConfettiFalling() > 0, GetParam().confetti);
    h.Seconds(3);
    EXPECT_EQ(Party().ConfettiFalling(), 0);
    EXPECT_EQ(Party().CoinsFlying(), 0);
    // Checked for the small wins too, where no such object may be left either.
    EXPECT_EQ(h.rt().FindObject("Confetti"), nullptr) << "its pieces are gone with it";
}

// Steps count from 0, so the seventh day is step 6; steps 5 and 6 stand on either side of the
// border. The wheel's 50 rains although it is less than the sixth day's 150: the source decides,
// not the amount.
INSTANTIATE_TEST_SUITE_P(Wins, Confetti,
                         testing::Values(ConfettiCase{"FirstDay", 0, false}, ConfettiCase{"SixthDay", 5, false},
                                         ConfettiCase{"SeventhDay", 6, true}, ConfettiCase{"EighthDay", 7, true},
                                         ConfettiCase{"Wheel", -1, true}),
                         [](const testing::TestParamInfo<ConfettiCase>& i) { return std::string(i.param.name); });

using Purchase = tank_test::TankScreen;

TEST_F(Purchase, ABoughtFishSparklesWhereItLands) {
    Open();
    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    TapUI("FishList0");
    // Stops the test if nothing was bought, as AllFishes[0] is read below.
    ASSERT_EQ(Tank().AllFishes.size(), 1u);
    engine::GameObject* sparkle = h.rt().FindObject("Sparkle");
    ASSERT_TRUE(sparkle);
    const engine::Vec2 fish = ScreenOf(Tank().AllFishes[0]->transform().position());
    const engine::Vec3 at = sparkle->transform().localPosition();
    // The fish's world position is turned into screen units first. The sparkle may lie up to 110
    // away on each axis, so a fish at x = 600 accepts 490 to 710.
    EXPECT_NEAR(at.x, fish.x, 110);
    EXPECT_NEAR(at.y, fish.y, 110);
}

}  // namespace
