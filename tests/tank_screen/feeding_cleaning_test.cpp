// Feeding from the shared food store and scratching the dust off the glass.
#include <limits>

#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using Feeding = TankScreen;
using Cleaning = TankScreen;

// Clear water, away from every control and guide.
const Vec2 kWater{150, 420};

TEST_F(Feeding, AFullStorePaysForTwentyPressesOfThreePelletsAndThe21stEndsFeeding) {
    Open();
    TapUI("ToggleFeedTime");
    ASSERT_TRUE(M().FeedMode);
    EXPECT_TRUE(Shown("StopFeedbutton"));
    EXPECT_FALSE(Shown("ButtonSet"));
    EXPECT_TRUE(Shown("FeedInfo"));

    for (int press = 1; press <= 20; ++press) {
        h.Tap(kWater);
        ASSERT_EQ(Pellets(), 3 * press) << "press " << press;
    }
    EXPECT_FALSE(Shown("FeedInfo"));
    EXPECT_TRUE(Shown("FeedGuide"));
    EXPECT_LT(Food(), 0.0f);  // the twentieth charge leaves a sliver below zero
    EXPECT_GT(Food(), -1e-6f);

    const int clicks = Clicks();
    h.Tap(kWater);
    EXPECT_EQ(Pellets(), 60);
    EXPECT_FALSE(M().FeedMode);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(Shown("ButtonSet"));
    EXPECT_FALSE(Shown("StopFeedbutton"));
}

TEST_F(Feeding, PelletsLandNearTheFingerInsideTheTanksDepth) {
    Open();
    M().ToggleFeedTime();
    h.Tap(kWater);
    for (Floating* pellet : h.rt().FindObjectsOfType<Floating>()) {
        EXPECT_TRUE(pellet->enabled());
        Vec3 p = pellet->transform().position();
        Vec3 s = M().MyCam->WorldToScreen(p);
        EXPECT_LE(std::fabs(s.x - kWater.x), 70.5f);
        EXPECT_LE(std::fabs(s.y - kWater.y), 30.5f);
        EXPECT_GE(p.z, 0.0f - 1e-3f);  // the tank's bounds run from z 0 to 4
        EXPECT_LE(p.z, 4.0f + 1e-3f);
    }
}

TEST_F(Feeding, FeedWithAnEmptyStoreOpensTheStatsPanelWithTwoClicks) {
    // A store that is not a finite number (a damaged save) is empty too: the refill is offered.
    for (float food : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()}) {
        h.prefs().SetFloat(Keys::kFishFood, food);
        Open();
        const int clicks = Clicks();
        M().ToggleFeedTime();
        EXPECT_FALSE(M().FeedMode) << food;
        EXPECT_TRUE(M().PanelMode) << food;
        EXPECT_TRUE(Shown("StatsPanel")) << food;
        EXPECT_TRUE(Shown("RefilBtn")) << food;
        EXPECT_EQ(Stats().foodstatTxt->text, "Available\n0%") << food;
        EXPECT_EQ(Clicks(), clicks + 2) << food;
    }
}

TEST_F(Feeding, APressOnTheStopButtonDropsNothingAndCostsNothing) {
    Open();
    M().ToggleFeedTime();
    TapUI("StopFeedbutton");
    EXPECT_EQ(Pellets(), 0);
    EXPECT_FLOAT_EQ(Food(), 1.0f);
    EXPECT_FALSE(M().FeedMode);
    EXPECT_EQ(h.prefs().GetInt(Keys::kFeedGuide01, 0), 1);  // the guide still shows the first time
}

// The glass made dusty (the countdown run out) and cleaning on, with `cells` already erased.
struct DustyGlass {
    TankScreen& t;
    engine::ScratchOff& scratch;
    explicit DustyGlass(TankScreen& test) : t(test), scratch(*test.M().scratchMngr.get()) {}
    void EraseRows(int rows) { scratch.EraseCells(0, 0, scratch.width(), rows); }
};

TEST_F(Cleaning, SeventyPercentDoesNotFinishAndTheFirstHeldFrameAboveItDoes) {
    Open();
    h.AdvanceClock(3 * 24 * 3600.0);
    h.Frames(3);
    ASSERT_TRUE(Shown("CleanBtn"));
    EXPECT_FLOAT_EQ(Obj("Fungus").GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    TapUI("CleanBtn");
    ASSERT_TRUE(M().CleanMode);
    DustyGlass glass(*this);
    ASSERT_EQ(glass.scratch.cellCount() * 7 % 10, 0) << "70 % must be a whole number of cells";
    glass.EraseRows(glass.scratch.height() * 7 / 10);
    ASSERT_FLOAT_EQ(glass.scratch.erasedFraction(), 0.7f);

    // A finger held on the part already wiped: it erases nothing more.
    h.Press({100, 40});
    h.Frames(5);
    EXPECT_TRUE(M().CleanMode);
    EXPECT_EQ(h.log().Count("0.7"), 5);

    const int clicks = Clicks();
    const std::string before = h.prefs().GetString(Keys::DustTime("Tank02"), "");
    glass.scratch.EraseCells(0, glass.scratch.height() - 1, 1, glass.scratch.height());
    h.Frames(1);
    EXPECT_FALSE(M().CleanMode);
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FLOAT_EQ(glass.scratch.erasedFraction(), 0.0f);  // the mask is whole again
    EXPECT_FALSE(glass.scratch.scratching);
    EXPECT_FALSE(Shown("CleanBtn"));
    EXPECT_TRUE(Shown("ButtonSet"));
    EXPECT_NE(h.prefs().GetString(Keys::DustTime("Tank02"), ""), before);
    h.Release();
    h.Frames(2);
    EXPECT_NEAR(Obj("Fungus").GetComponent<engine::CanvasGroup>()->alpha, 0.0f, 1e-4);
    EXPECT_NEAR(Stats().CleanPercent, 1.0f, 1e-4);
}

TEST_F(Cleaning, TheStopButtonKeepsWhatWasScratchedForTheNextTry) {
    Open();
    h.AdvanceClock(3 * 24 * 3600.0);
    h.Frames(2);
    M().ToggleCleanMode();
    DustyGlass glass(*this);
    glass.EraseRows(glass.scratch.height() / 2);
    TapUI("StopFungusbutton");
    EXPECT_FALSE(M().CleanMode);
    EXPECT_FLOAT_EQ(glass.scratch.erasedFraction(), 0.5f);
    M().ToggleCleanMode();
    EXPECT_FLOAT_EQ(glass.scratch.erasedFraction(), 0.5f);
    EXPECT_TRUE(glass.scratch.scratching);
}

}  // namespace
}  // namespace tank_test
