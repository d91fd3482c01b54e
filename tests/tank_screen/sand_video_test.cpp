// Sand choice and unlock, the edit panel's sorting and removal, and the rewarded-video
// subscriptions of the tank screen (at most one pair per screen, none left when it closes).
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using Sand = TankScreen;
using Editing = TankScreen;
using Videos = TankScreen;

// The lock is found by position, as the second child of the button object, so reordering that
// button's children breaks this helper. It reads the lock's own flag, not whether the panel around
// it is showing.
bool LockShown(TankScreen& t, int id) { return t.Obj("SandBtns" + std::to_string(id)).transform().GetChild(1)->activeSelf(); }

TEST_F(Sand, SandsZeroOneAndFourAreFreeOnAnEmptyStore) {
    Open();
    const int sands = static_cast<int>(M().SandBtns.size());
    // Sand 4 is the last free one, so with fewer than five sands the loop would pass without ever
    // reaching it.
    ASSERT_GE(sands, 5);
    for (int j = 0; j < sands; ++j) {
        // Both the rule and the picture are checked for each sand: for j = 3, IsUnlocked must be
        // false and the lock must show; for j = 4, the reverse.
        bool free = j == 0 || j == 1 || j == 4;
        EXPECT_EQ(M().IsUnlocked(j), free) << j;
        EXPECT_EQ(LockShown(*this, j), !free) << j;
    }
}

TEST_F(Sand, AnUnlockedSandShowsAtOnceAndIsSavedForThisTankOnly) {
    Open("Reef");
    M().ChangeSand(4);
    // No frame runs between the call and this check, so the picture must change inside ChangeSand
    // itself.
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[4]);
    EXPECT_EQ(h.prefs().GetInt(Keys::TankSand("Reef"), 0), 4);
    EXPECT_EQ(h.prefs().GetInt(Keys::TankSand("Lagoon"), 0), 0);
    Open("Lagoon");
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[0]);
    // Coming back after a visit to another tank proves that the choice is read from the store, and
    // that opening Lagoon did not overwrite Reef's value.
    Open("Reef");
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[4]);
}

TEST_F(Sand, ASandUnlockedByVideoIsUnlockedInEveryTankButNotApplied) {
    Open("Reef");
    // The video is loaded before the ask, so ChangeSand can show it at once, which the count of
    // shows below confirms.
    ads->Load();
    h.Frames(1);
    M().ChangeSand(3);
    EXPECT_EQ(ads->shows, 1);
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[0]) << "a locked sand is not applied";
    ads->PlayToEnd();
    h.Frames(1);
    EXPECT_TRUE(LockShown(*this, 3)) << "the unlock waits 0.3 s";
    // Together with the frame before it, this passes the 0.3 s delay, so the postponed unlock has
    // run.
    h.Seconds(0.35f);
    EXPECT_FALSE(LockShown(*this, 3));
    EXPECT_TRUE(M().IsUnlocked(3));
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[0]);

    // The unlock is shared by the tanks while the chosen sand is kept per tank, so Lagoon finds
    // sand 3 open but still needs its own tap to show it.
    Open("Lagoon");
    EXPECT_TRUE(M().IsUnlocked(3));
    EXPECT_FALSE(LockShown(*this, 3));
    M().ChangeSand(3);
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[3]);
}

TEST_F(Sand, ASavedSandThisBuildDoesNotHaveShowsTheFirstAndKeepsTheSavedChoice) {
    h.prefs().SetInt(Keys::TankSand("Reef"), 57);
    Open("Reef");
    EXPECT_EQ(M().SandImg->sprite, M().SandImgSpr[0]);
    // Falling back to the first sand must not write 0 over the saved id.
    EXPECT_EQ(h.prefs().GetInt(Keys::TankSand("Reef"), 0), 57);
    EXPECT_TRUE(h.log().Contains("sand 57"));
}

TEST_F(Editing, SortingStepsTheDrawOrderByOneAndSavesAtOnce) {
    Open();
    GameObject* plant = Tank().CreatePlant(0);
    auto* sr = plant->GetComponent<engine::SpriteRenderer>();
    // A known start makes the expected values absolute: one step back gives -1, then two steps
    // forward give 0 and 1.
    sr->sortingOrder = 0;
    h.Tap(OnDecoration(*plant));
    M().SortBackward();
    EXPECT_EQ(sr->sortingOrder, -1);
    // The default of 99 matches none of the expected orders, so a value that was never saved fails
    // the check instead of passing by chance.
    EXPECT_EQ(h.prefs().GetInt(Keys::PlantSortId("Tank02", 0), 99), -1);
    M().SortForward();
    M().SortForward();
    EXPECT_EQ(h.prefs().GetInt(Keys::PlantSortId("Tank02", 0), 99), 1);
}

TEST_F(Editing, TheSizeSliderResizesTheSelectionUniformlyAndSaves) {
    Open();
    GameObject* plant = Tank().CreatePlant(0);
    h.Tap(OnDecoration(*plant));
    // SetValue notifies the slider's listeners, and that is what drives the resize and the save.
    M().slide->SetValue(1.3f);
    EXPECT_EQ(plant->transform().localScale(), Vec3(1.3f));
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(Keys::PlantSize("Tank02", 0), 0), 1.3f);
    M().slide->SetValue(9);  // the slider's range bounds the sizes
    EXPECT_FLOAT_EQ(plant->transform().localScale().x, M().slide->maxValue);
}

TEST_F(Editing, RemovingTheSelectionLowersTheCountAndClosesThePanelWithOneClick) {
    Open();
    GameObject* plant = Tank().CreatePlant(0);
    h.Tap(OnDecoration(*plant));
    ASSERT_TRUE(Shown("EditPanel"));
    // Counted after the plant is selected, so only the click of the remove button can make the
    // difference.
    const int clicks = Clicks();
    TapUI("RemoveItem");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(h.prefs().GetInt(Keys::PlantCount("Tank02"), 0), 0);
    EXPECT_TRUE(Tank().AllPlant.empty());
    EXPECT_FALSE(M().DragObject);
    EXPECT_FALSE(Shown("EditPanel"));
    EXPECT_TRUE(Shown("ButtonSet"));
}

TEST_F(Videos, RepeatedAsksWhileAVideoIsPendingSubscribeOnceAndPayOnce) {
    Open();
    // No video loaded yet: every ask only sends a request, and the subscriptions stay.
    M().ChangeSand(2);
    M().ChangeSand(2);
    Stats().WatchVideoForRefillFood();
    Stats().WatchVideoForRefillFood();
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 2);  // one per screen component
    EXPECT_EQ(Broker().onVideoRewardFailed.Count(), 2);

    // Food is lowered after the asks and before the reward, so the refill to 1.0 can be seen.
    h.prefs().SetFloat(Keys::kFishFood, 0.2f);
    ads->Load();
    h.Frames(1);
    // The broker is called directly because another ask through a screen would go through the
    // subscribing code again.
    Broker().ShowRewardVideoAd();
    ads->PlayToEnd();
    h.Frames(1);
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 0);
    EXPECT_EQ(Broker().onVideoRewardFailed.Count(), 0);
    // The handlers are already gone while the payments still wait as delayed calls, so dropping a
    // subscription must not cancel the payment it started.
    EXPECT_TRUE(M().IsInvoking("UnlockAfterVideo"));
    EXPECT_TRUE(Stats().IsInvoking("RefillTank"));
    h.Seconds(0.35f);
    EXPECT_TRUE(M().IsUnlocked(2));
    EXPECT_FLOAT_EQ(Food(), 1.0f);
    EXPECT_TRUE(Obj("Refilled").activeSelf());

    // A second video pays nobody: both screens dropped their handlers.
    h.prefs().SetFloat(Keys::kFishFood, 0.2f);
    ads->Load();
    h.Frames(1);
    Broker().ShowRewardVideoAd();
    ads->PlayToEnd();
    h.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Food(), 0.2f);
}

TEST_F(Videos, AFailedVideoDropsTheHandlersAndPaysNothing) {
    Open();
    M().ChangeSand(5);
    Stats().WatchVideoForRefillFood();
    ads->Fail();
    // Long enough for a delayed payment to land, had the failure wrongly started one.
    h.Seconds(0.5f);
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 0);
    EXPECT_EQ(Broker().onVideoRewardFailed.Count(), 0);
    EXPECT_FALSE(M().IsUnlocked(5));
    EXPECT_FALSE(Shown("Refilled"));
}

TEST_F(Videos, AScreenClosedWithAVideoPendingIsNeverReached) {
    Open();
    M().ChangeSand(6);
    Stats().WatchVideoForRefillFood();
    // Without this check the zero counts below would prove nothing, since the screen might never
    // have subscribed.
    ASSERT_EQ(Broker().onVideoRewarded.Count(), 2);
    h.rt().LoadScene(scenes::kTankScene);  // leaving the screen (the same scene, entered again)
    h.Frames(1);
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 0);
    EXPECT_EQ(Broker().onVideoRewardFailed.Count(), 0);

    // Food and unlocks outlast the screen, so a handler left behind by the closed one would show
    // up in these values.
    h.prefs().SetFloat(Keys::kFishFood, 0.2f);
    ads->Load();
    h.Frames(1);
    Broker().ShowRewardVideoAd();
    ads->PlayToEnd();
    h.Seconds(0.5f);
    EXPECT_FALSE(M().IsUnlocked(6));
    EXPECT_FLOAT_EQ(Food(), 0.2f);
}

TEST_F(Videos, WithoutABrokerTheAsksOnlyClick) {
    Open();
    h.rt().Destroy(Broker().gameObject());
    // The destroyed broker needs a frame to go away; only then is the instance empty, which the
    // next line requires.
    h.Frames(1);
    ASSERT_FALSE(AdmobHandler::instance);
    const int clicks = Clicks();
    M().ChangeSand(3);
    Stats().WatchVideoForRefillFood();
    h.Seconds(0.5f);
    EXPECT_FALSE(M().IsUnlocked(3));
    EXPECT_EQ(Clicks(), clicks + 1);  // the refill button's click; the sand tap plays its effect
}

}  // namespace
}  // namespace tank_test
