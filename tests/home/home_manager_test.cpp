// The home hub: the first-visit consent prompt, and the three video offers against the broker —
// one paid video, one reward of the last tapped kind; a failed load or a closed screen leaves
// no handler behind; each reward with its message panel.
#include <gtest/gtest.h>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/home/hub_fixture.h"

namespace {

// Drives the hub through HubRun, where a scripted SDK sits behind the real broker. An offer test
// taps an offer, fires the SDK's event, lets simulated time pass, and only then reads the prefs
// and the message panels, because a video's reward lands a moment after the event. Prefs are
// mostly read with a fallback such as -1 that the game would not store, which tells a key never
// written from one holding a real value. The consent tests build their own run, while the offer
// tests start with the consent flag already up.
int Flag(tk_test::HubRun& r) { return r.h.prefs().GetInt(Keys::kAdSettingFirst, -1); }

}  // namespace

TEST(HomeConsentPrompt, FirstVisitOpensThePanelAndRaisesTheFlagBeforeAnyChoice) {
    tk_test::HubRun run;
    run.EnterHome();
    EXPECT_TRUE(run.Consent().PanelIn);
    EXPECT_EQ(Flag(run), 1);
    EXPECT_EQ(run.h.prefs().GetString(Keys::kAdTypes, "(none)"), "(none)");  // nothing chosen yet

    // The player quits without choosing; the next start of the game asks nothing.
    run.RestartGame();
    // The restart keeps the same store, so the flag raised on the first visit is what holds the
    // panel back here.
    run.EnterHome();
    EXPECT_FALSE(run.Consent().PanelIn);
    EXPECT_EQ(Flag(run), 1);
}

TEST(HomeConsentPrompt, SecondVisitInTheSameRunDoesNotAsk) {
    tk_test::HubRun run;
    run.EnterHome();
    run.Consent().AcceptPolicy();
    // Accepting only starts the panel on its way out. Without this wait PanelIn could still be
    // true from the first visit, and the last check would fail though nothing was asked again.
    run.h.Seconds(1.2f);
    run.EnterHome();
    run.h.Frames(2);
    EXPECT_FALSE(run.Consent().PanelIn);
}

TEST(HomeConsentPrompt, WithoutAConsentPanelNothingOpensAndTheFlagStaysDown) {
    tk_test::HubRun run(/*withConsent=*/false);
    run.EnterHome();
    EXPECT_EQ(Flag(run), -1);  // never written, so the next start tries again
}

class HomeOffers : public testing::Test {
protected:
    tk_test::HubRun run;
    void SetUp() override {
        // Raised before the scene loads, since the hub looks at it on entering; otherwise the
        // consent panel would open over every offer test.
        run.h.prefs().SetInt(Keys::kAdSettingFirst, 1);
        run.EnterHome();
    }
    HomeManager& Hub() { return run.Hub(); }
    engine::Prefs& prefs() { return run.h.prefs(); }
    bool AnyMessage() { return run.Shown("EarnedCoins") || run.Shown("UnlockedTank") || run.Shown("Refilled"); }
};

TEST_F(HomeOffers, TwoTapsAndOnePaidVideoGiveOneRewardOfTheLastTappedKind) {
    prefs().SetFloat(Keys::kFishFood, 0.2f);
    Hub().WatchVideoFor50();          // nothing loaded: a request, no video
    run.sdk->loaded = true;
    Hub().WatchVideoForRefillFood();  // this one shows
    EXPECT_EQ(run.sdk->shows, 1);
    // Subscribed adds the rewarded and the failed handlers, so one pair counts 2; a second pair
    // from the second tap would make it 4.
    EXPECT_EQ(run.Subscribed(), 2);   // one pair, however many taps
    EXPECT_EQ(Hub().RewardID, HomeManager::kFood);

    run.Rewarded();
    // The handlers go as soon as the reward event arrives, before the payout itself, so a second
    // event in that gap cannot pay twice.
    EXPECT_EQ(run.Subscribed(), 0);
    run.h.Seconds(0.35f);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::kFishFood, -1), 1.0f);
    // The coin offer was tapped first, but the food tap replaced its kind, so the wallet stays at
    // its default.
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins), Keys::kDefaultCoins);
    EXPECT_TRUE(run.Shown("Refilled"));
    EXPECT_FALSE(run.Shown("EarnedCoins"));

    run.Rewarded();  // a later reward nobody asked for pays nothing
    run.h.Seconds(0.35f);
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins), Keys::kDefaultCoins);
}

TEST_F(HomeOffers, EachRewardComesAFractionAfterThePayoutWithItsMessage) {
    struct Case {
        void (HomeManager::*offer)();
        const char* message;
    };
    // A partly filled bag shows that the refill sets the level to 1.0; adding a whole bag would
    // end at 1.35.
    prefs().SetFloat(Keys::kFishFood, 0.35f);
    for (Case c : {Case{&HomeManager::WatchVideoFor50, "EarnedCoins"},
                   Case{&HomeManager::WatchVideoForUnlockTank, "UnlockedTank"},
                   Case{&HomeManager::WatchVideoForRefillFood, "Refilled"}}) {
        // Show clears this flag, so each round has to load a video again.
        run.sdk->loaded = true;
        (Hub().*c.offer)();
        run.Rewarded();
        // The payout is due 0.3 s after the event: at about 0.25 s the message must still be
        // hidden, and 0.1 s later it must be up.
        run.h.Seconds(0.25f);
        EXPECT_FALSE(run.Shown(c.message)) << c.message << " before 0.3 s";
        run.h.Seconds(0.1f);
        EXPECT_TRUE(run.Shown(c.message)) << c.message;
        run.h.rt().FindObject(std::string("Close") + c.message)->GetComponent<engine::Button>()->Click();
        EXPECT_FALSE(run.Shown(c.message));
    }
    // Read after all three rounds, so the sums also prove that no round paid another round's
    // reward: 50 coins once, one slot once.
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, -1), Keys::kDefaultCoins + 50);
    EXPECT_EQ(prefs().GetInt(Keys::kTankSlotCount, -1), Keys::kDefaultTankSlots + 1);
    EXPECT_EQ(prefs().GetFloat(Keys::kFishFood, -1), 1.0f);  // exactly full
}

TEST_F(HomeOffers, CoinRewardShowsTheNewBalanceInEveryCoinDisplayAtOnce) {
    prefs().SetInt(Keys::kCoins, 230);
    Hub().OpenStore();
    auto& canvas = *run.h.rt().FindObject("Canvas");
    // A counter the hub did not build, to show that the new balance reaches displays the hub knows
    // nothing of.
    auto& other = run.h.rt().CreateObject("OtherCoins", &canvas);
    other.AddComponent<engine::Text>();
    other.AddComponent<CoinCounter>();
    run.h.Frames(1);
    run.sdk->loaded = true;
    Hub().WatchVideoFor50();
    run.Rewarded();
    run.h.Seconds(0.35f);
    // 230 + 50 = 280, read without reopening the store or reloading the scene.
    for (const char* name : {"StoreCoins", "HomeCoins", "OtherCoins"})
        EXPECT_EQ(run.h.rt().FindObject(name)->GetComponent<engine::Text>()->text, "280") << name;
    EXPECT_EQ(CoinCounter::CoinValue, 280);
}

TEST_F(HomeOffers, FailedLoadDropsTheHandlersAndShowsNothing) {
    Hub().WatchVideoForUnlockTank();
    EXPECT_EQ(run.Subscribed(), 2);
    run.FailedToLoad();
    EXPECT_EQ(run.Subscribed(), 0);
    run.Rewarded();  // whatever comes later is not this screen's
    // Longer than the 0.3 s payout delay, so a reward wrongly under way would have landed by now.
    run.h.Seconds(0.5f);
    EXPECT_FALSE(AnyMessage());
    EXPECT_EQ(prefs().GetInt(Keys::kTankSlotCount, -1), -1);
}

TEST_F(HomeOffers, LeavingTheHomeScreenDropsAPendingSubscription) {
    Hub().WatchVideoFor50();
    EXPECT_EQ(run.Subscribed(), 2);
    run.h.rt().LoadScene("Elsewhere");
    // Checked with no frame run after the load: the handlers must be gone once the scene is left,
    // as the broker outlives it and would call into a destroyed hub.
    EXPECT_EQ(run.Subscribed(), 0);
    run.Rewarded();
    run.h.Seconds(0.5f);
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, -1), -1);
}

TEST(HomeOffersWithoutBroker, OnlyClick) {
    tk_test::Harness h;
    // The click sound is the one effect expected here, so the player must exist even though no
    // broker is created.
    scenes::AddGameSound(h.rt());
    auto& canvas = h.rt().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    const auto set = scenes::HomeHubSettings::Load();
    HomeManager& hub = scenes::AddHomeHub(h.rt(), canvas, set);
    scenes::AddHubPanels(h.rt(), canvas, set, hub);
    h.Frames(1);
    hub.RewardID = 1;
    const int clicks = GameSound::instance->ButtonClick->playCount;
    hub.WatchVideoFor50();
    EXPECT_EQ(GameSound::instance->ButtonClick->playCount, clicks + 1);
    EXPECT_EQ(hub.RewardID, 1);
}

TEST_F(HomeOffers, StorePanelOpensAndClosesWithAClick) {
    const int clicks = run.Clicks();
    run.h.rt().FindObject("OpenStore")->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(run.Shown("StorePanel"));
    for (const char* offer : {"WatchVideoFor50", "WatchVideoForUnlockTank", "WatchVideoForRefillFood", "StoreCoins"})
        EXPECT_TRUE(run.Shown(offer)) << offer;
    run.h.rt().FindObject("CloseStore")->GetComponent<engine::Button>()->Click();
    EXPECT_FALSE(run.Shown("StorePanel"));
    // One click for opening and one for closing, counted from the value before the first.
    EXPECT_EQ(run.Clicks(), clicks + 2);
}

TEST_F(HomeOffers, TheFoodCardSellsAFullBagForCoinsOnlyWhenTheWalletPays) {
    prefs().SetFloat(Keys::kFishFood, 0.3f);
    // One coin short is the closest a wallet can come without paying.
    prefs().SetInt(Keys::kCoins, Hub().FoodPrice - 1);
    Hub().OpenStore();
    // The button's state is refreshed by a frame, not by the change of the pref, so it is read
    // only after one has run.
    run.h.Frames(1);
    engine::GameObject& buy = *run.h.rt().FindObject("BuyFoodForCoins");
    EXPECT_FALSE(buy.GetComponent<engine::Button>()->interactable) << "greyed while short";
    Hub().BuyFoodForCoins();  // even called directly, a short wallet buys nothing
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, -1), Hub().FoodPrice - 1);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::kFishFood, -1), 0.3f);
    EXPECT_FALSE(run.Shown("Refilled"));

    prefs().SetInt(Keys::kCoins, Hub().FoodPrice + 5);
    run.h.Frames(1);
    EXPECT_TRUE(buy.GetComponent<engine::Button>()->interactable);
    const uint64_t commits = prefs().DurableCommits();
    buy.GetComponent<engine::Button>()->Click();
    // Exactly one commit for the purchase: price and food are saved together, so a stop in between
    // cannot keep one without the other.
    EXPECT_EQ(prefs().DurableCommits(), commits + 1);
    // No time passes between the click and these checks; a purchase with coins takes effect at
    // once, unlike a video's reward.
    EXPECT_EQ(prefs().GetInt(Keys::kCoins, -1), 5);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::kFishFood, -1), 1.0f);
    EXPECT_EQ(run.h.rt().FindObject("StoreCoins")->GetComponent<engine::Text>()->text, "5");
    EXPECT_TRUE(run.Shown("Refilled"));
}

TEST_F(HomeOffers, TheFoodCardShowsTheBagAndAsksBeforeAVideoForABagStillMoreThanHalfFull) {
    struct Case {
        float food;
        const char* level;
        bool asks;
    };
    // 0.5 sits on the boundary and does not ask, since only more than half does. The tiny negative
    // level stands for rounding residue and must read "0 %", without a minus sign.
    for (const Case c : {Case{0.85f, "85 %", true}, Case{0.5f, "50 %", false}, Case{-0.0000002f, "0 %", false}}) {
        SCOPED_TRACE(c.level);
        prefs().SetFloat(Keys::kFishFood, c.food);
        Hub().OpenStore();
        run.h.Frames(1);
        EXPECT_EQ(run.h.rt().FindObject("FoodLevelText")->GetComponent<engine::Text>()->text, c.level);
        run.sdk->loaded = true;
        const int shows = run.sdk->shows;
        run.h.rt().FindObject("WatchVideoForRefillFood")->GetComponent<engine::Button>()->Click();
        EXPECT_EQ(run.Shown("FoodAsk"), c.asks);
        // With a question the count must not move yet; without one the tap itself shows the video.
        EXPECT_EQ(run.sdk->shows, shows + (c.asks ? 0 : 1)) << "no video before the answer";
        if (c.asks) {
            EXPECT_EQ(run.h.rt().FindObject("FoodAskText")->GetComponent<engine::Text>()->text,
                      "Your food bag is still 85 % full");
            run.h.rt().FindObject("CancelFoodVideo")->GetComponent<engine::Button>()->Click();
            EXPECT_FALSE(run.Shown("FoodAsk"));
            EXPECT_EQ(run.sdk->shows, shows) << "not now: nothing is spent";
            // The cancelled round left the video loaded, so asking again and confirming shows that
            // same one.
            run.h.rt().FindObject("WatchVideoForRefillFood")->GetComponent<engine::Button>()->Click();
            run.h.rt().FindObject("ConfirmFoodVideo")->GetComponent<engine::Button>()->Click();
            EXPECT_EQ(run.sdk->shows, shows + 1);
        }
        // Both paths meet here with one video shown, and the reward fills the bag whatever level
        // it started from.
        run.Rewarded();
        run.h.Seconds(0.35f);
        EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::kFishFood, -1), 1.0f);
        run.h.Frames(1);
        EXPECT_EQ(run.h.rt().FindObject("FoodLevelText")->GetComponent<engine::Text>()->text, "100 %");
        run.h.rt().FindObject("CloseRefilled")->GetComponent<engine::Button>()->Click();
    }
}
