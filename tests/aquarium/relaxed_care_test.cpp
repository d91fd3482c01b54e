// Relaxed care: no fish dies while it is on, whatever the clock does; turning it off gives every
// fish past its death moment 13 hours, kept across a restart; the tank list reads the same rule.
#include "aquarium/FishAnimation.h"
#include "aquarium/HungerRing.h"
#include "aquarium/TankSummary.h"
#include "core/RelaxedCare.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;

constexpr double kHour = 3600;

class RelaxedCareTest : public TankTest {
protected:
    void SetCare(bool on) { RelaxedCare::Set(prefs(), rt().wallClock(), on); }
    TankSummary Summary() {
        TankSummary::Rules rules;
        rules.knownFish = 6;
        return TankSummary::Read(prefs(), tank, h.clock().NowTicks(), rules);
    }
    // Opens the tank as after a restart and lets the dead-fish report come.
    FishTank& Visit() {
        FishTank& t = Reopen();
        h.Seconds(1.2f);
        return t;
    }
    bool PanelUp() { return rt().FindObject("Deadpanel", true)->activeSelf(); }
};

TEST_F(RelaxedCareTest, KeepsAStarvingFishAliveVeryHungryAcrossARestartAndAClockSetBack) {
    SetCare(true);
    SaveFish({0, 1}, 30);
    for (double clockMove : {0.0, -40.0, 60.0}) {
        SCOPED_TRACE(clockMove);
        h.AdvanceClock(clockMove * kHour);
        FishTank& t = Visit();
        EXPECT_FALSE(PanelUp());
        for (auto& f : t.AllFishes) {
            FishBehaviour& life = LifeOf(f);
            EXPECT_FALSE(life.WaitingForDeath);
            EXPECT_TRUE(FishOf(f).enabled());
        }
        const TankSummary s = Summary();
        EXPECT_EQ(s.dead, 0);
        EXPECT_FALSE(s.nextDeath) << "no fish dies while relaxed care is on";
        if (clockMove < 0) {
            // 40 hours back is before the meal: no time has passed, so the fish are fed.
            EXPECT_FALSE(LifeOf(t.AllFishes[0]).IsHungry());
            EXPECT_EQ(s.fed, 2);
            continue;
        }
        EXPECT_EQ(s.veryHungry, 2);
        FishBehaviour& life = LifeOf(t.AllFishes[0]);
        EXPECT_TRUE(life.IsVeryHungry());
        EXPECT_TRUE(life.FeedIcon->activeSelf());
        EXPECT_FLOAT_EQ(FishOf(t.AllFishes[0]).pace, 0.5f);
        EXPECT_LT(t.AllFishes[0]->GetComponent<FishAnimation>()->Body->color.a, 1.0f) << "it looks pale";
    }

    // A meal makes it an ordinary fed fish again.
    FishTank& t = Visit();
    FishBehaviour& life = LifeOf(t.AllFishes[0]);
    life.FinishedEating();
    h.Frames(1);
    EXPECT_FALSE(life.IsVeryHungry());
    EXPECT_FLOAT_EQ(FishOf(t.AllFishes[0]).pace, 1.0f);
    EXPECT_FLOAT_EQ(t.AllFishes[0]->GetComponent<FishAnimation>()->Body->color.a, 1.0f);
}

TEST_F(RelaxedCareTest, TurningItOffKillsNoFishFor13HoursThenTheRuleHoldsAgain) {
    SetCare(true);
    SaveFish({0}, 100);  // long past its death moment
    // A second fish, fed 2 hours before relaxed care goes off: its own death comes 16 h later.
    prefs().SetInt(Keys::FishCount(tank), 2);
    prefs().SetInt(Keys::FishId(tank, 1), 1);
    prefs().SetString(Keys::FishUid(tank, 1), "Late1");
    const std::string meal = engine::TickStamp::ToText(h.clock().NowTicks() - 2 * 3600 * engine::TickStamp::kTicksPerSecond);
    prefs().SetString(Keys::FoodTime(tank, "Late1"), meal);
    prefs().SetString(Keys::FoodTimeDeath(tank, "Late1"), meal);
    SetCare(false);

    FishTank& t = Visit();
    EXPECT_FALSE(PanelUp()) << "turning it off never kills at once";
    EXPECT_TRUE(LifeOf(t.AllFishes[0]).IsVeryHungry());
    EXPECT_NEAR(LifeOf(t.AllFishes[0]).SecondsToDeath(), 13 * kHour, 5);
    EXPECT_NEAR(Summary().secondsToNextDeath, 13 * kHour, 5);

    h.AdvanceClock(13 * kHour - 60);  // a restart in between keeps the promise
    FishTank& later = Visit();
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(Summary().dead, 0);
    EXPECT_EQ(LifeOf(later.AllFishes[0]).WaitingForDeath, false);

    h.AdvanceClock(120);
    Visit();
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(Summary().dead, 1) << "the starving fish dies once the 13 hours are over";
    EXPECT_EQ(Summary().fish - Summary().dead, 1) << "the fish fed later keeps its own moment";

    h.AdvanceClock(3 * kHour);
    Visit();
    EXPECT_EQ(Summary().dead, 2) << "18 hours after its meal, as the rule has it";
}

TEST_F(RelaxedCareTest, TurnedOffUnderAClockSetBackCountsNoTimeUntilTheClockIsPastIt) {
    SetCare(true);
    SaveFish({0}, 30);
    SetCare(false);
    h.AdvanceClock(-5 * kHour);
    FishTank& t = Visit();
    EXPECT_FALSE(LifeOf(t.AllFishes[0]).WaitingForDeath);
    EXPECT_NEAR(LifeOf(t.AllFishes[0]).SecondsToDeath(), 13 * kHour, 5);
    h.AdvanceClock(18 * kHour + 60);
    Visit();
    EXPECT_EQ(Summary().dead, 1);
}

TEST(RelaxedCareRule, TurningOnOrOffWhatAlreadyIsChangesNothing) {
    tk_test::Harness h;
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), false);
    EXPECT_FALSE(h.prefs().Has(Keys::kRelaxedCareOff)) << "off by default: no grace to give";
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), true);
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), false);
    const std::string off = h.prefs().GetString(Keys::kRelaxedCareOff);
    h.AdvanceClock(3600);
    RelaxedCare::Set(h.prefs(), h.rt().wallClock(), false);
    EXPECT_EQ(h.prefs().GetString(Keys::kRelaxedCareOff), off) << "a second off does not move the moment";
}

}  // namespace
