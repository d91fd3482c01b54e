// The stats panel's figures and texts, the dust overlay it drives every frame and the cleaning
// button it shows every physics step.
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using TankStatsPanel = TankScreen;

// The button appears strictly below half, so 0.5 hides it and 0.49999988 shows it though both read
// 50%. The text rounds to the nearest percent, with 12.5 going down to 12, and stays within 0 to
// 100: 7.5 reads 100%. The fill amount is not limited and takes the stored value as it is.
TEST_F(TankStatsPanel, TheFoodTextAndTheRefillButtonFollowTheStore) {
    struct Case {
        float food;
        const char* text;
        bool refill;
    };
    // 0.49999988 is what ten feeding presses leave of a full store.
    for (Case c : {Case{1.0f, "Available\n100%", false}, Case{0.5f, "Available\n50%", false},
                   Case{0.49999988f, "Available\n50%", true}, Case{0.125f, "Available\n12%", true},
                   Case{-1.6e-7f, "Available\n0%", true}, Case{7.5f, "Available\n100%", false}}) {
        // The store is written before the scene loads, and each case reloads the scene on the same
        // harness.
        h.prefs().SetFloat(Keys::kFishFood, c.food);
        Open();
        M().OpenStatsPanel();
        EXPECT_EQ(Stats().foodstatTxt->text, c.text) << c.food;
        EXPECT_EQ(Shown("RefilBtn"), c.refill) << c.food;
        EXPECT_FLOAT_EQ(Stats().foodFill->fillAmount, c.food);
    }
    // Repeated float subtraction drifts just under 0.5. The exact comparison ties the third case
    // above to what feeding really produces.
    float food = 1.0f;
    for (int i = 0; i < 10; ++i) food -= 0.05f;
    EXPECT_EQ(food, 0.49999988f);
}

TEST_F(TankStatsPanel, OpeningThePanelRereadsTheNameAndTheFishCount) {
    Open("Reef");
    Tank().CreateFish(0);
    Tank().CreateFish(1);
    EXPECT_EQ(Stats().fishCountTxt->text, "0") << "read when the panel opens";
    // Taken as a baseline, so only the tap's own click is counted.
    const int clicks = Clicks();
    TapUI("OpenStatsPanel");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(M().PanelMode);
    EXPECT_FALSE(Shown("ButtonSet"));
    EXPECT_EQ(Stats().TankNameTxt->text, "Reef");
    EXPECT_EQ(Stats().fishCountTxt->text, "2");
    TapUI("CloseStatsPanel");
    EXPECT_FALSE(Shown("StatsPanel"));
    EXPECT_FALSE(M().PanelMode);
}

TEST_F(TankStatsPanel, TheOverlayAndTheCleaningButtonFollowTheDust) {
    Open();
    Dust& dust = *h.rt().FindObjectOfType<Dust>();
    // The delay is in milliseconds, while the harness clock advances in seconds.
    const double total = dust.msToWait / 1000.0;
    auto alpha = [&] { return Obj("Fungus").GetComponent<engine::CanvasGroup>()->alpha; };
    h.Frames(2);
    EXPECT_EQ(Stats().CleanlinessPerTxt->text, "100%");
    EXPECT_FALSE(Shown("CleanBtn"));
    EXPECT_NEAR(alpha(), 0.0f, 1e-3);

    // With 49% of the delay gone, cleanliness is 1 - 0.49 = 0.51, while the overlay's alpha is the
    // dust share itself, 0.49.
    h.AdvanceClock(total * 0.49);
    h.Frames(2);
    EXPECT_EQ(Stats().CleanlinessPerTxt->text, "51%");
    EXPECT_NEAR(alpha(), 0.49f, 1e-3);
    EXPECT_NEAR(Stats().CleanProgressFill->fillAmount, 0.51f, 1e-3);
    EXPECT_FALSE(Shown("CleanBtn"));

    // This brings the dust to about 51%, just past the half at which the button appears.
    h.AdvanceClock(total * 0.02);
    h.Frames(4);  // a physics step after the frame that saw it
    EXPECT_TRUE(Shown("CleanBtn"));
    EXPECT_EQ(Stats().CleanTimeTxt->text, dust.RemainingTime);
}

TEST_F(TankStatsPanel, DustThatCompletesWhileTheScreenIsOpenShowsFullAtOnce) {
    Open();
    h.Frames(2);
    // The clock jumps past the whole delay in one step (a phone asleep for days).
    h.AdvanceClock(3 * 24 * 3600.0);
    h.Frames(2);
    EXPECT_EQ(Stats().CleanlinessPerTxt->text, "0%");
    EXPECT_FLOAT_EQ(Obj("Fungus").GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_TRUE(Shown("CleanBtn"));
    EXPECT_EQ(Stats().CleanTimeTxt->text, "00:00:00");
}

// The first opening starts the dust's delay, which then runs out before the second. The clock text
// is then empty, not the 00:00:00 seen when dust completes on an open screen.
TEST_F(TankStatsPanel, DustCompleteBeforeTheScreenOpensShowsAnEmptyClock) {
    Open();
    h.Frames(1);
    h.AdvanceClock(3 * 24 * 3600.0);
    Open();
    h.Frames(2);
    EXPECT_EQ(Stats().CleanlinessPerTxt->text, "0%");
    EXPECT_EQ(Stats().CleanTimeTxt->text, "");
    EXPECT_TRUE(Shown("CleanBtn"));
}

TEST_F(TankStatsPanel, ARefillAfterTheVideoFillsTheStoreForEveryTankAndSaysSo) {
    h.prefs().SetFloat(Keys::kFishFood, 0.1f);
    Open();
    // The video must be loaded before the tap, since the button's action shows it at once.
    ads->Load();
    h.Frames(1);
    M().OpenStatsPanel();
    TapUI("RefilBtn");
    EXPECT_EQ(Stats().RewardID, 2);
    EXPECT_EQ(ads->shows, 1);
    ads->PlayToEnd();
    h.Frames(1);
    EXPECT_FLOAT_EQ(Food(), 0.1f) << "the refill waits 0.3 s";
    // Just past the 0.3 s delay, counting the frame already run. The food key carries no tank
    // name, so one refill serves all tanks.
    h.Seconds(0.35f);
    EXPECT_FLOAT_EQ(Food(), 1.0f);
    EXPECT_EQ(Stats().foodstatTxt->text, "Available\n100%");
    EXPECT_FALSE(Shown("RefilBtn"));
    EXPECT_TRUE(Shown("Refilled"));
    TapUI("CloseRefilled");
    EXPECT_FALSE(Shown("Refilled"));
    EXPECT_TRUE(Shown("StatsPanel"));
}

// The coin button stands beside the video's: greyed and deaf to taps while the wallet is short,
// and once paid the coins and the full bag are one durable transaction.
TEST_F(TankStatsPanel, AFullBagForCoinsIsRefusedWhenShortAndPaidInOneTransaction) {
    h.prefs().SetFloat(Keys::kFishFood, 0.2f);
    h.prefs().SetInt(Keys::kCoins, 39);
    Open();
    const int price = Stats().FoodPrice;
    EXPECT_EQ(price, 40) << "the price in content/economy.json";
    M().OpenStatsPanel();
    h.Frames(1);
    ASSERT_TRUE(Shown("BuyFoodBtn"));
    EXPECT_FLOAT_EQ(Obj("BuyFoodBtn").GetComponent<engine::CanvasGroup>()->alpha, 0.45f);
    TapUI("BuyFoodBtn");
    EXPECT_EQ(h.prefs().GetInt(Keys::kCoins, -1), price - 1);
    EXPECT_FLOAT_EQ(Food(), 0.2f);
    EXPECT_FALSE(Shown("Refilled"));

    // A coin reward elsewhere lifts the grey while the panel stays open.
    CoinCounter::AddCoins(h.rt(), 1);
    h.Frames(1);
    EXPECT_FLOAT_EQ(Obj("BuyFoodBtn").GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    const uint64_t commits = h.prefs().DurableCommits();
    TapUI("BuyFoodBtn");
    EXPECT_EQ(h.prefs().DurableCommits(), commits + 1) << "coins and food in one transaction";
    EXPECT_EQ(h.prefs().GetInt(Keys::kCoins, -1), 0);
    EXPECT_FLOAT_EQ(Food(), 1.0f);
    EXPECT_EQ(CoinCounter::CoinValue, 0);
    EXPECT_EQ(Stats().foodstatTxt->text, "Available\n100%");
    EXPECT_TRUE(Shown("Refilled"));
    EXPECT_FALSE(Shown("BuyFoodBtn"));
}

}  // namespace
}  // namespace tank_test
