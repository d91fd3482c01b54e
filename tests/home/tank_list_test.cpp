// The tank list of the home screen: building it from the store, making, deleting and opening
// tanks, the name checks, the slot video, and the tank of stores older than the list.
#include "tests/home/home_fixture.h"

#include "aquarium/Fish.h"
#include "engine/text_fit.h"

namespace home_test {
namespace {

using TankListTest = HomeScreen;

// The guide's key is written as soon as the guide is shown, not when it is closed, and that is
// what keeps it away on the second visit. The tank count stays unwritten until a tank is made.
TEST_F(TankListTest, FirstStartShowsOneAddEntryAndTheFirstGuideOnce) {
    OpenHome();
    h.Seconds(0.5f);  // the guide takes its turn after the daily bonus
    EXPECT_EQ(Entries(), std::vector<std::string>{"AddEntry"});
    EXPECT_TRUE(Shown("TankGuide1"));
    EXPECT_FALSE(Shown("TankGuide2"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankGuide1, 0), 1);
    EXPECT_FALSE(h.prefs().Has(Keys::kTankCount)) << "a visit alone writes no list";

    TapUI("AddEntry");
    EXPECT_FALSE(Shown("TankGuide1")) << "a tap on the add entry hides the guide";
    EXPECT_TRUE(Shown("AddPanel"));

    OpenHome();
    EXPECT_FALSE(Shown("TankGuide1")) << "the first guide shows on the first visit only";
}

// A larger text size shrinks a label back into its own rectangle: the guide's text must have
// room of its own above its button, or at 150 % its last line runs under the button.
TEST_F(TankListTest, TheSecondGuidesTextKeepsClearOfItsButton) {
    OpenHome();
    Name("A");
    ASSERT_TRUE(Shown("TankGuide2"));
    const engine::Rect2 text = Obj("TankGuide2Text").GetComponent<engine::UIRect>()->ScreenRect();
    const engine::Rect2 button = Obj("CloseTankGuide2").GetComponent<engine::UIRect>()->ScreenRect();
    const engine::Rect2 card = Obj("TankGuide2").GetComponent<engine::UIRect>()->ScreenRect();
    // Screen y grows downwards, so max.y is the lower edge of the text and must not pass the upper
    // edge of the button.
    EXPECT_LE(text.max.y, button.min.y);
    EXPECT_GE(text.min.y, card.min.y);
    EXPECT_GE(text.max.y - text.min.y, 90) << "room for two lines at the usual size";
}

// A store without a slot count has three slots. While one is free the list ends in the add entry;
// the third name fills the last, and the unlock entry takes its place. The order of the entries is
// the order of making.
TEST_F(TankListTest, TheThirdTankTurnsTheAddEntryIntoAnUnlockEntryAfterIt) {
    OpenHome();
    Name("A");
    EXPECT_TRUE(Shown("TankGuide2")) << "the guide after the first tank";
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankGuide2, 0), 1);
    Name("B");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AllTanksObj0", "AllTanksObj1", "AddEntry"}));
    Name("C");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AllTanksObj0", "AllTanksObj1", "AllTanksObj2", "UnlockEntry"}));
    EXPECT_EQ(Shows(2), "C");
    EXPECT_FALSE(Shown("AddPanel"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 3);
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(2), ""), "C");

    OpenHome();  // the same list comes back from the store
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AllTanksObj0", "AllTanksObj1", "AllTanksObj2", "UnlockEntry"}));
    EXPECT_EQ(Shows(0), "A");
}

// The names after the deleted one each move down by one key: B goes to 0 and C to 1. Key 2 is not
// cleared and still reads C, so the count of 2 alone says where the list ends; code that reads
// names must stop at the count.
TEST_F(TankListTest, DeletingTheFirstOfThreeCompactsTheNamesAndLeavesTheOldLastKey) {
    h.prefs().SetInt(Keys::kTankCount, 3);
    h.prefs().SetString(Keys::TankNames(0), "A");
    h.prefs().SetString(Keys::TankNames(1), "B");
    h.prefs().SetString(Keys::TankNames(2), "C");
    OpenHome();
    ASSERT_EQ(Entries().back(), "UnlockEntry");

    // The close button only remembers the tank and asks; nothing is deleted until the panel's own
    // button is tapped.
    EntryButton("AllTanksObj0", "closeButton").Click();
    EXPECT_TRUE(Shown("DeletePanel"));
    EXPECT_EQ(List().deleteConfirmText->text, "Do you want to delete\nA tank?");
    TapUI("DeleteTank");
    h.Frames(1);

    EXPECT_FALSE(Shown("DeletePanel"));
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(0), ""), "B");
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(1), ""), "C");
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(2), ""), "C");
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AllTanksObj0", "AllTanksObj1", "AddEntry"}));
    EXPECT_EQ(Shows(0), "B");
}

TEST_F(TankListTest, CancellingADeleteKeepsTheTank) {
    Name("Reef");
    EntryButton("AllTanksObj0", "closeButton").Click();
    TapUI("CloseDeletePanel");
    EXPECT_FALSE(Shown("DeletePanel"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"AllTanksObj0", "AddEntry"}));
}

TEST_F(TankListTest, AListLongerThanTheScreenScrollsToItsLastEntry) {
    // Nine slots for eight tanks leave one free, so the ninth and last entry is the add entry and
    // not the unlock entry.
    h.prefs().SetInt(Keys::kTankSlotCount, 9);
    h.prefs().SetInt(Keys::kTankCount, 8);
    for (int i = 0; i < 8; ++i) h.prefs().SetString(Keys::TankNames(i), std::string{'T', static_cast<char>('a' + i)});
    OpenHome();
    h.Frames(1);
    auto& scroll = *Obj("TankListView").GetComponent<engine::ScrollRect>();
    ASSERT_GT(scroll.ScrollRange(), 0) << "nine entries are taller than the view";
    // The lower edge of the add entry in screen pixels, measured afresh at each call because
    // scrolling moves it.
    auto below = [&] { return Obj("AddEntry").GetComponent<engine::UIRect>()->ScreenRect().max.y; };
    EXPECT_GT(below(), 720) << "the add entry starts below the screen";
    h.Press({640, 600});
    // The pointer goes up from 600 to 200 in steps of 30 after a first one of 10, with a frame for
    // each, so that the list sees a drag under way and not one jump. The press begins over the
    // list, so its release must not count as a tap on the entry beneath.
    for (int y = 590; y >= 200; y -= 30) {
        h.MoveTo({640, static_cast<float>(y)});
        h.Frames(1);
    }
    h.Release();
    h.Frames(2);
    EXPECT_LE(below(), 720) << "a drag up brings it into view";
    EXPECT_EQ(h.rt().sceneName(), "Home") << "a drag is no tap on a tank";
}

TEST_F(TankListTest, ALongNameShrinksToFitItsEntry) {
    h.prefs().SetInt(Keys::kTankCount, 2);
    h.prefs().SetString(Keys::TankNames(0), std::string(TankManager::kNameLimit, 'W'));
    h.prefs().SetString(Keys::TankNames(1), "Reef");
    OpenHome();
    h.Frames(1);
    auto label = [&](int i) { return List().AllTanksObj[static_cast<size_t>(i)]->GetComponent<TankList>()->TankDisplayName; };
    // Runs the engine's own fitting on the label's real rectangle and text meter, so the test sees
    // the size the label gets without reading pixels.
    auto fit = [&](int i) {
        return engine::FitText(*label(i), label(i)->GetComponent<engine::UIRect>()->size, 1, h.rt().textMeter());
    };
    const float width = label(0)->GetComponent<engine::UIRect>()->size.x;
    EXPECT_TRUE(fit(0).shrunk);
    EXPECT_FALSE(fit(0).cut) << "sixteen wide letters fit whole";
    EXPECT_FALSE(fit(0).wrap);
    // Two pixels of slack allow for rounding in the measured width.
    EXPECT_LE(fit(0).size.x, width + 2);
    EXPECT_FALSE(fit(1).shrunk) << "a short name keeps the full size";
}

// The count decides how many tanks there are, not the names found: with a count of 2 and one name,
// the second entry is still listed under a stand-by name.
TEST_F(TankListTest, AMissingNameKeyReadsTank) {
    h.prefs().SetInt(Keys::kTankCount, 2);
    h.prefs().SetString(Keys::TankNames(0), "Reef");
    OpenHome();
    EXPECT_EQ(List().AllTanks, (std::vector<std::string>{"Reef", "Tank"}));
    EXPECT_EQ(Shows(1), "Tank");
}

// The tap stores the name in CommonVars::FishTank and asks for the tank screen, which takes its
// own FishTankName from there; the frame between lets the new screen load.
TEST_F(TankListTest, OpeningATankMakesItCurrentAndLoadsTheTankScreen) {
    Name("Reef");
    TapUI("AllTanksObj0");
    h.Frames(1);
    EXPECT_EQ(CommonVars::FishTank, "Reef");
    EXPECT_EQ(h.rt().sceneName(), "Tank");
    EXPECT_EQ(M().FishTankName, "Reef");
}

// A tank's content is kept under keys made from its name, and deleting takes only the name off the
// list. A new tank with the same name therefore finds the old fish, both in the store and as live
// objects on the tank screen.
TEST_F(TankListTest, DeletingReefAndMakingReefAgainBringsItsFishBack) {
    OpenHome();
    Name("Reef");
    EntryButton("AllTanksObj0").Click();
    h.Frames(1);
    Tank().CreateFish(0);
    Tank().CreateFish(1);
    M().Home();
    h.Frames(1);
    ASSERT_EQ(h.rt().sceneName(), "Home");

    // This click must come first: it picks the tank that DeleteTank, called here without the
    // panel's button, then removes.
    EntryButton("AllTanksObj0", "closeButton").Click();
    List().DeleteTank();
    h.Frames(1);
    EXPECT_EQ(h.prefs().GetInt(Keys::FishCount("Reef"), 0), 2) << "deleting keeps the content";
    Name("Reef");
    EntryButton("AllTanksObj0").Click();
    h.Frames(2);
    EXPECT_EQ(h.rt().FindObjectsOfType<Fish>().size(), 2u);
}

// One typed name held against the names already listed. The label only names the test, so it has
// letters and digits alone.
struct NameCase {
    const char* label;
    std::vector<std::string> listed;
    std::string typed;
    TankManager::NameCheck verdict;
};

class NameChecks : public ::testing::TestWithParam<NameCase> {};

// CheckName works from its two arguments only, so these cases need no home screen and no store.
TEST_P(NameChecks, Verdict) {
    const NameCase& c = GetParam();
    EXPECT_EQ(TankManager::CheckName(c.typed, c.listed), c.verdict);
}

using V = TankManager::NameCheck;
// Two names collide when one is the other with nothing but digits added, whichever came first:
// Tank11 is Tank1 and a 1. Reef2a ends in a letter and Tank2 does not begin with Tank1, so both
// pass. Names are compared exactly, so another case or a trailing space makes a different name,
// and an equal one is taken rather than colliding.
INSTANTIATE_TEST_SUITE_P(
    Names, NameChecks,
    ::testing::Values(NameCase{"Tank11AfterTank1", {"Tank1"}, "Tank11", V::Collides},
                      NameCase{"Tank1AfterTank11", {"Tank11"}, "Tank1", V::Collides},
                      NameCase{"Reef2AfterReef", {"Reef"}, "Reef2", V::Collides},
                      NameCase{"ReefAfterReef2007", {"Reef2007"}, "Reef", V::Collides},
                      NameCase{"ReefsAfterReef", {"Reef"}, "Reefs", V::Ok},
                      NameCase{"Reef2aAfterReef", {"Reef"}, "Reef2a", V::Ok},
                      NameCase{"Tank2AfterTank1", {"Tank1"}, "Tank2", V::Ok},
                      NameCase{"OtherCase", {"Reef"}, "reef", V::Ok},
                      NameCase{"TrailingSpace", {"Reef"}, "Reef ", V::Ok},
                      NameCase{"Duplicate", {"A", "Reef"}, "Reef", V::Taken},
                      NameCase{"Empty", {}, "", V::Empty},
                      NameCase{"FirstTank", {}, "7", V::Ok}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.label); });

// Three refusals in turn: a collision, an empty name and a duplicate. After each the count or the
// panel shows that nothing was added, and the message must name its reason.
TEST_F(TankListTest, ARefusedNameSaysWhyKeepsThePanelOpenAndWritesNothing) {
    Name("Tank1");
    Name("Tank11");
    EXPECT_TRUE(Shown("AddPanel"));
    EXPECT_NE(Message().find("Tank1"), std::string::npos) << Message();
    EXPECT_EQ(NameField().text, "Tank11") << "the typed name stays for mending";
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 1);
    // The count alone would not show a name written past the end of the list, so the key itself is
    // checked too.
    EXPECT_FALSE(h.prefs().Has(Keys::TankNames(1)));

    List().CloseAddPanel();
    Name("");
    EXPECT_TRUE(Shown("AddPanel"));
    EXPECT_EQ(Message(), List().EmptyNameText);
    List().CloseAddPanel();
    EXPECT_EQ(Message(), "") << "closing the panel clears the message";

    Name("Tank1");
    EXPECT_NE(Message().find("already"), std::string::npos) << Message();
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 1);
}

TEST_F(TankListTest, OnePaidVideoAddsExactlyOneSlotAfterTwoTaps) {
    Name("A");
    Name("B");
    Name("C");
    ads->Load();
    h.Frames(1);
    // The tap still subscribes to the broker's events although no video can start, which is why
    // the second tap could double the handlers.
    ads->loaded = false;  // the first tap finds no video ready; the player taps again
    EntryButton("UnlockEntry").Click();
    ads->loaded = true;
    EntryButton("UnlockEntry").Click();
    // With two pairs of handlers a single reward would be answered twice and give two slots for
    // one video.
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 1) << "one pair of handlers, however many taps";
    ads->PlayToEnd();
    h.Frames(1);
    EXPECT_FALSE(Shown("UnlockPanel")) << "the slot comes 0.3 s after the reward";
    h.Seconds(0.35f);
    EXPECT_TRUE(Shown("UnlockPanel"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankSlotCount, 0), 4);
    EXPECT_EQ(Entries().back(), "AddEntry");
    // Waits well past the 0.3 s once more, so that a second, late slot would show in the count.
    h.Seconds(1);
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankSlotCount, 0), 4);

    TapUI("CloseUnlockPanel");
    EXPECT_FALSE(Shown("UnlockPanel"));
    // The fourth tank fills the slot just won, and the list ends in the unlock entry again.
    Name("D");
    EXPECT_EQ(Entries().back(), "UnlockEntry");
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 4);
}

// The video is still running when the home screen is built anew. Handlers left in the broker would
// belong to the list that is gone, and a later reward would reach it.
TEST_F(TankListTest, LeavingTheHomeScreenDropsAPendingVideosHandlers) {
    Name("A");
    Name("B");
    Name("C");
    ads->Load();
    h.Frames(1);
    EntryButton("UnlockEntry").Click();
    ASSERT_EQ(Broker().onVideoRewarded.Count(), 1);
    OpenHome();
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 0);
    EXPECT_EQ(Broker().onVideoRewardFailed.Count(), 0);
}

TEST_F(TankListTest, AFailedVideoAddsNoSlotAndUnsubscribes) {
    Name("A");
    Name("B");
    Name("C");
    EntryButton("UnlockEntry").Click();
    ads->Fail();
    // Longer than the 0.3 s a reward takes to bring its slot, so a slot given by mistake would
    // have come by now.
    h.Seconds(0.5f);
    // The default of 3 lets this pass whether the key was never written or still holds the usual
    // number of slots.
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankSlotCount, 3), 3);
    EXPECT_EQ(Broker().onVideoRewarded.Count(), 0);
    EXPECT_EQ(Entries().back(), "UnlockEntry");
}

// Stores from before the list: the tank screen's own tank "Tank02" and no names.
TEST_F(TankListTest, TheTankOfAStoreOlderThanTheListIsListedOnce) {
    // A fish count under the old tank's name, with no list count and no names, is all that marks
    // such a store.
    h.prefs().SetInt(Keys::FishCount("Tank02"), 2);
    OpenHome();
    EXPECT_EQ(List().AllTanks, std::vector<std::string>{"Tank02"});
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankCount, 0), 1);
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(0), ""), "Tank02");

    EntryButton("AllTanksObj0", "closeButton").Click();
    List().DeleteTank();
    // Deleting keeps a tank's content, so the fish count of Tank02 is still there on this visit.
    // The tank must not be taken in again on that sign alone once the store has had a list.
    OpenHome();
    EXPECT_TRUE(List().AllTanks.empty()) << "a tank the player deleted stays deleted";
}

TEST_F(TankListTest, AFreshStoreOrAListedStoreAdoptsNothing) {
    OpenHome();
    EXPECT_TRUE(List().AllTanks.empty());
    EXPECT_FALSE(h.prefs().Has(Keys::TankNames(0)));

    // Content of Tank02 beside a list that does not name it: the list wins, and the old tank is
    // not added to it.
    h.prefs().SetString(Keys::DustTime("Tank02"), "638700000000000000");
    h.prefs().SetInt(Keys::kTankCount, 1);
    h.prefs().SetString(Keys::TankNames(0), "Reef");
    OpenHome();
    EXPECT_EQ(List().AllTanks, std::vector<std::string>{"Reef"});
}

}  // namespace
}  // namespace home_test
