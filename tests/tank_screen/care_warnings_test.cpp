// The warnings of the tank screen: the "feed soon" banner (once per visit, only for living fish
// with less than 3 hours left, dismissed by a tap or by feeding) and the name bubble of a tapped
// fish with the time it has left.
#include "tests/tank_screen/tank_screen_fixture.h"

#include <limits>

#include "aquarium/FishBehaviour.h"
#include "core/RelaxedCare.h"
#include "tank_screen/FeedSoon.h"
#include "tank_screen/FishNameBubble.h"

namespace tank_test {
namespace {

constexpr double kHour = 3600;

// Shared by the banner, bubble and hungry-line tests. The fish are written to the store before
// Open(), so each test picks the hours since the last meal and lets the screen work out hunger and
// death from them.
class CareWarnings : public TankScreen {
public:
    // Saves the fish of "Tank02" as the game would: catalogue id 0, each fed `hoursAgo[i]` ago.
    void SaveFish(const std::vector<double>& hoursAgo) {
        auto& p = h.prefs();
        const std::string tank = "Tank02";
        p.SetInt(Keys::FishCount(tank), static_cast<int>(hoursAgo.size()));
        for (size_t i = 0; i < hoursAgo.size(); ++i) {
            // The age is counted back from the test's wall clock, in ticks. For 15.5 hours the
            // meal lies 55800 seconds in the past, which leaves 2.5 of the 18 hours a fish can
            // live.
            int64_t meal = h.clock().NowTicks() -
                           static_cast<int64_t>(hoursAgo[i] * kHour * engine::TickStamp::kTicksPerSecond);
            // Meal times are stored under the uid and not under the index, so each fish needs its
            // own: the first gets "Tank025000", the second "Tank025001".
            std::string uid = "Tank02" + std::to_string(5000 + i);
            p.SetInt(Keys::FishId(tank, static_cast<int>(i)), 0);
            p.SetString(Keys::FishUid(tank, static_cast<int>(i)), uid);
            // Both stamps hold the same meal, so every saved fish starts with its two times in
            // agreement.
            p.SetString(Keys::FoodTime(tank, uid), engine::TickStamp::ToText(meal));
            p.SetString(Keys::FoodTimeDeath(tank, uid), engine::TickStamp::ToText(meal));
        }
    }
    FeedSoon& Warn() { return *h.rt().FindObjectOfType<FeedSoon>(); }
    std::string BannerText() { return Obj("FeedSoonText").GetComponent<engine::Text>()->text; }
    FishNameBubble& Bubble() { return *h.rt().FindObjectOfType<FishNameBubble>(); }
    std::string BubbleLine() { return Obj("FishBubbleState").GetComponent<engine::Text>()->text; }
};

struct BannerCase {
    const char* name;
    std::vector<double> hoursAgo;  // since each fish's last meal; death comes at 18
    const char* text;              // the banner's text, or empty for no banner
};

// GoogleTest finds this by its name and prints the case name in a failure, in place of the
// struct's raw bytes.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class FeedSoonBanner : public CareWarnings, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(FeedSoonBanner, ComesUpOnlyForLivingFishWithLessThanThreeHoursLeft) {
    const BannerCase& c = GetParam();
    SaveFish(c.hoursAgo);
    Open();
    h.Seconds(1.5f);
    // An empty expected text stands for no banner, so one test body serves both kinds of case.
    const std::string text = c.text;
    EXPECT_EQ(Shown("FeedSoonBanner"), !text.empty());
    if (!text.empty()) {
        EXPECT_EQ(BannerText(), text);
    }
    EXPECT_FALSE(M().FeedMode || M().PanelMode || M().RemoveMode) << "the banner changes no mode";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeedSoonBanner,
    ::testing::Values(BannerCase{"TwoAndAHalfHoursLeft", {15.5}, "Feed soon: 1 fish has less than 3 hours left"},
                      BannerCase{"ThreeAndAHalfHoursLeft", {14.5}, ""},
                      BannerCase{"DeadFishNotCounted", {18.5, 15.5, 1}, "Feed soon: 1 fish has less than 3 hours left"},
                      BannerCase{"OnlyADeadFish", {18.5}, ""},
                      BannerCase{"TwoFish", {17.9, 15.2, 14}, "Feed soon: 2 fish have less than 3 hours left"},
                      BannerCase{"AllFed", {1, 4.9}, ""}),
    [](const ::testing::TestParamInfo<BannerCase>& i) { return std::string(i.param.name); });

TEST_F(CareWarnings, TheBannerComesOncePerVisitAndAgainOnTheNext) {
    SaveFish({16});
    Open();
    h.Seconds(1.5f);
    ASSERT_TRUE(Shown("FeedSoonBanner"));
    // Taken before the tap, so that the check below counts the click of this tap alone.
    int clicks = Clicks();
    TapUI("FeedSoonBanner");
    EXPECT_FALSE(Shown("FeedSoonBanner"));
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_FALSE(M().DragObject) << "a tap on the banner selects nothing under it";
    // The fish goes from 2 hours left to 1.5. It still qualifies for a warning, so the banner
    // staying away can only come from the once-per-visit rule.
    h.AdvanceClock(0.5 * kHour);  // still under 3 hours, now a second fish too
    h.Seconds(3);
    EXPECT_FALSE(Shown("FeedSoonBanner")) << "not twice in one visit";

    // The next visit warns again.
    Open();
    h.Seconds(1.5f);
    EXPECT_TRUE(Shown("FeedSoonBanner"));
}

TEST_F(CareWarnings, AFishCrossingUnderThreeHoursDuringTheVisitBringsTheBannerUp) {
    // 14.9 hours leave 3.1, just too many for a warning. The 0.2 hours added below bring that to
    // 2.9 while the screen is already open.
    SaveFish({14.9});
    Open();
    h.Seconds(1.5f);
    ASSERT_FALSE(Shown("FeedSoonBanner"));
    h.AdvanceClock(0.2 * kHour);
    // The banner is not expected on the very next frame; it gets a little over a second of game
    // time to notice the change.
    h.Seconds(1.1f);
    EXPECT_TRUE(Shown("FeedSoonBanner"));
}

TEST_F(CareWarnings, FeedingDismissesTheBanner) {
    // Turning the feed mode on.
    SaveFish({16, 10});
    Open();
    h.Seconds(1.5f);
    ASSERT_TRUE(Shown("FeedSoonBanner"));
    // Turning the mode on is enough here: no fish has eaten when the banner must be gone.
    M().ToggleFeedTime();
    ASSERT_TRUE(M().FeedMode);
    h.Frames(1);
    EXPECT_FALSE(Shown("FeedSoonBanner"));

    // A fish eating, even one that was not short of time.
    Open();
    h.Seconds(1.5f);
    ASSERT_TRUE(Shown("FeedSoonBanner"));
    // A control: plain frames leave the banner up, so its going after the meal below is caused by
    // the meal.
    h.Frames(5);
    EXPECT_TRUE(Shown("FeedSoonBanner")) << "nothing has changed yet";
    // Index 1 is the fish fed 10 hours ago, with 8 hours left. The one at index 0 still has 2
    // hours left, yet the banner must go and stay away for the next seconds too.
    Tank().AllFishes.at(1)->GetComponent<FishBehaviour>()->FinishedEating();
    h.Frames(1);
    EXPECT_FALSE(Shown("FeedSoonBanner"));
    h.Seconds(2);
    EXPECT_FALSE(Shown("FeedSoonBanner"));
}

TEST(FeedSoonText, SaysOneFishOrSeveral) {
    EXPECT_EQ(FeedSoon::Text(1), "Feed soon: 1 fish has less than 3 hours left");
    EXPECT_EQ(FeedSoon::Text(3), "Feed soon: 3 fish have less than 3 hours left");
}

TEST(FishBubbleText, TellsTheStateAndTheHoursLeftRoundedDown) {
    struct Case {
        bool dead, hungry;
        float secondsToDeath;
        const char* line;
    };
    // Hours are cut, not rounded: 13 * 3600 - 1 is one second short of 13 hours and reads 12 h.
    // Below one hour the line turns to minutes, so 59 * 60 + 30 reads 59 min, and 20 seconds, less
    // than a whole minute, reads "feed now". A fish that is not hungry is "Fed" with no time
    // given, and a dead one is "Died" whatever the number.
    const Case cases[] = {
        {false, false, 60000, "Fed"},
        {false, true, 13 * 3600 - 1, "Hungry \xE2\x80\x94 12 h left"},
        {false, true, 7 * 3600 + 3599, "Hungry \xE2\x80\x94 7 h left"},
        {false, true, 59 * 60 + 30, "Hungry \xE2\x80\x94 59 min left"},
        {false, true, 20, "Hungry \xE2\x80\x94 feed now"},
        {true, true, -5, "Died"},
    };
    for (const Case& c : cases) EXPECT_EQ(FishNameBubble::StateLine(c.dead, c.hungry, c.secondsToDeath), c.line);

    // Relaxed care: no time to tell while it is on; the 13 hours after it is turned off.
    const float never = std::numeric_limits<float>::infinity();
    const FishNameBubble::Words words;
    // Infinite time left drops the hours from the line, and the fourth argument alone turns
    // "Hungry" into "Very hungry". With a finite time the hours come back, again cut: 12.5 reads
    // 12 h.
    EXPECT_EQ(FishNameBubble::StateLine(false, true, never, false, words), "Hungry");
    EXPECT_EQ(FishNameBubble::StateLine(false, true, never, true, words), "Very hungry");
    EXPECT_EQ(FishNameBubble::StateLine(false, true, 12.5f * 3600, true, words), "Very hungry \xE2\x80\x94 12 h left");
}

TEST_F(CareWarnings, WithRelaxedCareOnAStarvingFishIsVeryHungryAndNothingWarnsOfDeath) {
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), true);
    // Without relaxed care the first fish would be 12 hours past death and the second, with 2
    // hours left, would bring up the banner. Both signs must stay away.
    SaveFish({30, 16});
    Open();
    h.Seconds(1.5f);
    EXPECT_FALSE(Shown("FeedSoonBanner")) << "no fish is going to die";
    EXPECT_FALSE(Shown("Deadpanel"));
    GameObject& starving = *Tank().AllFishes.at(0);
    starving.transform().SetPosition({-3, -1, 2});
    starving.GetComponent<Fish>()->SetEnabled(false);  // keep it where the tap lands
    h.Frames(1);
    h.Tap(ScreenOf(starving.transform().position()));
    EXPECT_EQ(BubbleLine(), "Very hungry");
}

TEST_F(CareWarnings, TheDeadFishPanelOffersRelaxedCareOnce) {
    // One fish is 2 hours past death and the other was fed an hour ago, so the panel has something
    // to remove and something to spare.
    SaveFish({20, 1});
    Open();
    h.Seconds(1.5f);
    ASSERT_TRUE(Shown("Deadpanel"));
    ASSERT_TRUE(Shown("RelaxedCareOffer"));
    EXPECT_EQ(Obj("RelaxedCareOfferText").GetComponent<engine::Text>()->text,
              "Turn on relaxed care so fish never die?");
    // Accepting takes away the button but does not close the panel; the dead fish are removed by a
    // tap of their own.
    TapUI("RelaxedCareTurnOn");
    EXPECT_TRUE(RelaxedCare::Read(h.prefs()).on);
    EXPECT_FALSE(Shown("RelaxedCareTurnOn"));
    TapUI("RemoveDeadFishes");
    EXPECT_FALSE(Shown("Deadpanel"));
    EXPECT_EQ(Tank().AllFishes.size(), 1u) << "the dead fish still go; the living one stays";

    // Off again, a fish dies once its 13 hours are over: the panel comes, the offer does not.
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), false);
    // 20 hours are more than the 13 a fish gets after relaxed care is turned off, so the survivor
    // is dead by the next visit.
    h.AdvanceClock(20 * kHour);
    Open();
    h.Seconds(1.5f);
    EXPECT_TRUE(Shown("Deadpanel"));
    EXPECT_FALSE(Shown("RelaxedCareOffer"));
}

TEST_F(CareWarnings, TappingAFishShowsItsNameAndTimeLeftAndStillMakesItDart) {
    Open();
    GameObject& fish = StillFish({-3, -1, 2});
    Fish* f = fish.GetComponent<Fish>();
    // The expected name is read from entry 0 of the game's own fish list, so renaming that species
    // does not break the test.
    const std::string species = h.rt().FindObjectOfType<FishControl>()->fishes.at(0).Fishname;
    EXPECT_FALSE(Bubble().Showing());

    h.Tap(ScreenOf(fish.transform().position()));
    ASSERT_TRUE(Shown("FishBubble"));
    EXPECT_EQ(Obj("FishBubbleName").GetComponent<engine::Text>()->text, species);
    EXPECT_EQ(BubbleLine(), "Fed");
    EXPECT_FLOAT_EQ(f->Speed, 4 * f->maxSpeed) << "the tap does what it always did";
    EXPECT_FALSE(M().DragObject);
    // Over the fish, and it takes no touch.
    Vec2 tip = Centre("FishBubbleTip");
    Vec2 at = ScreenOf(fish.transform().position());
    // Screen y grows downwards, so a smaller y is higher up: the tip sits above the fish and
    // within 2 pixels of it sideways.
    EXPECT_NEAR(tip.x, at.x, 2);
    EXPECT_LT(tip.y, at.y);
    // No hit in the middle of the bubble's body means that touches pass through it.
    EXPECT_FALSE(h.rt().events().RaycastUI(Centre("FishBubbleBody")));

    // Eleven hours later the fish is hungry with 7 hours to live; the open bubble follows.
    h.AdvanceClock(11 * kHour);
    // The bubble is not tapped again: 18 minus 11 hours leaves 7, and one frame must be enough for
    // the open bubble to show it.
    h.Frames(1);
    EXPECT_EQ(BubbleLine(), "Hungry \xE2\x80\x94 7 h left");
    h.Seconds(4.5f);
    EXPECT_FALSE(Shown("FishBubble")) << "it goes after a few seconds";

    // A tap in the removing mode removes the fish and shows nothing.
    M().ToggleRemoveMode();
    // This makes two fish in the tank, so the count of 1 below shows that the tap removed one and
    // left the other.
    GameObject& other = StillFish({3, 1, 2});
    h.Tap(ScreenOf(other.transform().position()));
    EXPECT_FALSE(Shown("FishBubble"));
    EXPECT_EQ(Tank().AllFishes.size(), 1u);
}

TEST_F(CareWarnings, NearTheTopTheBubbleHangsUnderTheFishClearOfTheBar) {
    Open();
    // The lower edge of one button in the bar stands for the lower edge of the bar.
    const float barBottom = Obj("OpenFishPanel").GetComponent<engine::UIRect>()->ScreenRect().max.y;
    struct Case {
        float y;  // world height of the fish
        bool under;
    };
    GameObject& fish = StillFish({2, 0, 2});
    // At height 3.4 the fish is close to the top and the bubble has to flip under it. The heights
    // before and after have room above, so going back to the last one also shows that the flip
    // does not stick from one tap to the next.
    for (const Case c : {Case{0, false}, Case{3.4f, true}, Case{-1.5f, false}}) {
        SCOPED_TRACE(c.y);
        fish.transform().SetPosition({2, c.y, 2});
        h.Frames(1);
        h.Tap(ScreenOf(fish.transform().position()));
        ASSERT_TRUE(Shown("FishBubble"));
        const engine::Rect2 body = Obj("FishBubbleBody").GetComponent<engine::UIRect>()->ScreenRect();
        const float fishY = ScreenOf(fish.transform().position()).y;
        EXPECT_EQ(Bubble().Under(), c.under);
        if (c.under) {
            // The top edge of the body is compared here and the bottom edge in the other branch,
            // so the whole body must lie on its side of the fish.
            EXPECT_GT(body.min.y, fishY);
        } else {
            EXPECT_LT(body.max.y, fishY);
        }
        EXPECT_GT(body.min.y, barBottom) << "never under the bar";
        EXPECT_LT(Centre("FishBubbleName").y, Centre("FishBubbleState").y) << "the name stays on top";
    }
}

TEST_F(CareWarnings, BesideTheLeftButtonsTheBubbleDrawsOverThem) {
    Open();
    // A fish just right of the Home, Settings, Photo and Calm column, a little below the Photo
    // button: its bubble reaches over that column.
    const Vec2 want{150, Centre("PhotoBtn").y + 60};
    // Starts far to the upper left and walks right, then down, in steps of 0.05 until the point
    // falls on the wanted pixel. The steps go one way, so the start must lie to the left of and
    // above the target.
    Vec3 at{-20, 5, 2};
    while (ScreenOf(at).x < want.x) at.x += 0.05f;
    while (ScreenOf(at).y < want.y) at.y -= 0.05f;
    GameObject& fish = StillFish(at);
    h.Tap(ScreenOf(fish.transform().position()));
    ASSERT_TRUE(Shown("FishBubble"));
    h.Frames(1);

    // Graphics come in the order they are drawn, so a higher index lies over a lower one.
    const auto order = h.rt().events().DrawOrder();
    auto place = [&](const GameObject& o) {
        for (size_t i = 0; i < order.size(); ++i)
            if (&order[i]->gameObject() == &o) return static_cast<int>(i);
        // An object with no graphic in the list gets -1. The bubble is checked against that first,
        // or the comparisons below would mean nothing.
        return -1;
    };
    const engine::Rect2 body = Obj("FishBubbleBody").GetComponent<engine::UIRect>()->ScreenRect();
    const int bubbleAt = place(Obj("FishBubbleBody"));
    ASSERT_GE(bubbleAt, 0);
    int overlapped = 0;
    for (const engine::Graphic* g : order) {
        const GameObject& o = g->gameObject();
        bool inBar = false;
        // Looks at the object itself and then at each parent, so graphics nested at any depth
        // under "ButtonSet" count as part of the column.
        for (const GameObject* p = &o; p && !inBar; p = p->transform().parent()) inBar = p->name == "ButtonSet";
        if (!inBar) continue;
        const auto* r = o.GetComponent<engine::UIRect>();
        if (!r) continue;
        const engine::Rect2 e = r->ScreenRect();
        // Skips graphics whose rectangle lies wholly to one side of the bubble; edges that merely
        // touch are no overlap.
        if (e.max.x <= body.min.x || e.min.x >= body.max.x || e.max.y <= body.min.y || e.min.y >= body.max.y) continue;
        ++overlapped;
        EXPECT_GT(bubbleAt, place(o)) << o.name << " is drawn over the bubble";
    }
    // With no overlap the loop would check nothing and still pass, so at least one graphic must
    // have been compared.
    EXPECT_GT(overlapped, 0) << "the bubble should reach over the column here";
}

}  // namespace
}  // namespace tank_test

namespace tank_test {
namespace {

struct CountCase {
    const char* name;
    std::vector<double> hoursAgo;  // hungry after 5, dead after 18
    const char* line;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class HungryCountLine : public CareWarnings, public ::testing::WithParamInterface<CountCase> {};

// Goes through one whole feeding: no line before it, the right words during it, and no line one
// frame after the mode is turned off.
TEST_P(HungryCountLine, SaysHowManyLivingFishAreHungryWhileFeeding) {
    const CountCase& c = GetParam();
    SaveFish(c.hoursAgo);
    Open();
    h.Seconds(1.2f);
    EXPECT_FALSE(Shown("HungryCountLine")) << "only while feeding";
    M().ToggleFeedTime();
    h.Seconds(0.3f);
    ASSERT_TRUE(Shown("HungryCountLine"));
    EXPECT_EQ(Obj("HungryCountText").GetComponent<engine::Text>()->text, c.line);
    M().ToggleFeedTime();
    h.Frames(1);
    EXPECT_FALSE(Shown("HungryCountLine"));
}

// 4.5 hours is still under the 5 after which a fish is hungry. In the last case the fish of 20
// hours is dead and is left out of both numbers, which gives 1 of 2 and not 1 of 3. The verb
// follows the number of hungry fish, so "1 of 2 fish is" but "2 of 5 fish are".
INSTANTIATE_TEST_SUITE_P(
    Cases, HungryCountLine,
    ::testing::Values(CountCase{"NoneHungry", {1, 2, 3, 4, 4.5}, "All fish are fed"},
                      CountCase{"Some", {6, 7, 1, 2, 3}, "2 of 5 fish are hungry"},
                      CountCase{"One", {6, 1}, "1 of 2 fish is hungry"},
                      CountCase{"All", {6, 7, 8}, "3 of 3 fish are hungry"},
                      CountCase{"TheDeadAreNotCounted", {20, 6, 1}, "1 of 2 fish is hungry"}),
    [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

TEST_F(CareWarnings, TheLineFollowsTheFishAsTheyEat) {
    SaveFish({6, 7});
    Open();
    h.Seconds(1.2f);
    M().ToggleFeedTime();
    h.Seconds(0.3f);
    EXPECT_EQ(Obj("HungryCountText").GetComponent<engine::Text>()->text, "2 of 2 fish are hungry");
    // Both fish eat without the feed mode being left, so the line has to change while it is on
    // show, from 2 of 2 hungry to all fed.
    Tank().AllFishes.at(0)->GetComponent<FishBehaviour>()->FinishedEating();
    Tank().AllFishes.at(1)->GetComponent<FishBehaviour>()->FinishedEating();
    h.Seconds(0.3f);
    EXPECT_EQ(Obj("HungryCountText").GetComponent<engine::Text>()->text, "All fish are fed");
}

}  // namespace
}  // namespace tank_test
