// The daily bonus on the home screen: the streak walked day by day, the 24-hour and 48-hour
// edges, a clock set back, moments that cannot be read, and what one claim writes and shows.
#include <gtest/gtest.h>

#include "engine/date_text.h"
#include "tests/rewards/rewards_fixture.h"

using engine::DateTime;

namespace {

class DailyBonusTest : public testing::Test {
protected:
    tk_test::Harness h{Start({2026, 12, 23, 23, 0, 0})};
    tk_test::RewardsScreen s{h};

    static tk_test::Harness::Options Start(DateTime at) {
        tk_test::Harness::Options o;
        o.start = at;
        return o;
    }
    std::string Moment() { return h.prefs().GetString(Keys::kDayCheckBonus); }
    std::string NowText() { return engine::DateText::Format(h.clock().NowLocal(), h.clock().regionalFormat); }
    bool StreakKeysGone() {
        return !h.prefs().Has(Keys::kLastDayCount) && !h.prefs().Has(Keys::kDClaimed);
    }
};

}  // namespace

TEST_F(DailyBonusTest, FirstVisitOpensStepZeroAndTheClaimPaysRecordsAndCloses) {
    s.Enter();
    ASSERT_TRUE(s.BonusOpen());
    EXPECT_EQ(s.OpenStep(), 0);
    EXPECT_EQ(Moment(), "12/23/2026 11:00:00 PM");  // the fresh showing's moment
    EXPECT_EQ(s.TextOf("DayAmount7").text, "<b>250</b>");
    EXPECT_EQ(s.TextOf("HomeCoins").text, "100");

    h.AdvanceClock(90);
    s.Sound().wheelSrc->Play();  // a wheel still whirring when the bonus is claimed
    const int clicks = s.Sound().ButtonClick->playCount;
    s.TapStep(0);

    EXPECT_EQ(s.Coins(), 125);
    EXPECT_EQ(s.Bonus().CoinCount, 125);
    EXPECT_EQ(h.prefs().GetInt(Keys::kLastDayCount, -1), 0);
    EXPECT_EQ(h.prefs().GetInt(Keys::kDClaimed, -1), 1);
    EXPECT_EQ(Moment(), "12/23/2026 11:01:30 PM");
    EXPECT_FALSE(s.BonusOpen());
    EXPECT_EQ(s.OpenStep(), -1);
    EXPECT_EQ(s.TextOf("HomeCoins").text, "125");
    EXPECT_EQ(CoinCounter::CoinValue, 125);
    EXPECT_FALSE(s.Sound().wheelSrc->isPlaying());
    EXPECT_EQ(s.Sound().ButtonClick->playCount, clicks + 2);  // the claim's click and the close's

    s.TapStep(0);  // the panel is gone: nothing more is paid
    EXPECT_EQ(s.Coins(), 125);
}

TEST_F(DailyBonusTest, EightDaysInARowPayTheWholeStreakThenTheTopStepRepeats) {
    const int want[] = {25, 50, 75, 100, 125, 150, 200, 250, 250, 250};
    s.Enter();
    for (int day = 0; day < 10; ++day) {
        SCOPED_TRACE("day " + std::to_string(day + 1));
        if (day > 0) s.VisitAfter(24.5);
        const int step = std::min(day, 7);
        ASSERT_EQ(s.OpenStep(), step);
        const int before = s.Coins();
        s.TapStep(step);
        EXPECT_EQ(s.Coins() - before, want[day]);
        EXPECT_EQ(h.prefs().GetInt(Keys::kLastDayCount, -1), step);
        s.VisitAfter(2);  // the same day again: nothing
        EXPECT_FALSE(s.BonusOpen());
        h.AdvanceClock(-2 * 3600.0);
    }
}

// Visits after a claim at 23:00 on day 1 of a streak (step 0 claimed).
struct Visit {
    const char* name;
    double hoursAfterClaim;
    int opens;  // the step offered, -1 for nothing
    bool fresh; // the streak keys were deleted first
};

class VisitAfterClaim : public DailyBonusTest, public testing::WithParamInterface<Visit> {};

TEST_P(VisitAfterClaim, OpensWhatTheWholeDaysSay) {
    const Visit& v = GetParam();
    s.Enter();
    s.TapStep(0);
    const std::string claimed = Moment();
    s.VisitAfter(v.hoursAfterClaim);
    EXPECT_EQ(s.BonusOpen(), v.opens >= 0);
    EXPECT_EQ(s.OpenStep(), v.opens);
    if (v.fresh) {
        EXPECT_EQ(Moment(), NowText());
        EXPECT_TRUE(StreakKeysGone());
        EXPECT_EQ(s.Bonus().ShowCount, 0);
    } else {
        EXPECT_EQ(Moment(), claimed);  // showing the next step does not move the moment
        EXPECT_EQ(h.prefs().GetInt(Keys::kDClaimed, -1), 1);
    }
    if (v.opens == 1) {
        s.TapStep(1);
        EXPECT_EQ(s.Coins(), 100 + 25 + 50);
        EXPECT_EQ(h.prefs().GetInt(Keys::kLastDayCount, -1), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streak, VisitAfterClaim,
    testing::Values(Visit{"NextMorningAtEight", 9, -1, false}, Visit{"NextEveningAtHalfPastEleven", 24.5, 1, false},
                    Visit{"FortySevenHours", 47, 1, false}, Visit{"FortyEightHours", 48, 0, true},
                    Visit{"AWeekLater", 24 * 7, 0, true}, Visit{"ClockSetBackThirtyHours", -30, -1, false},
                    Visit{"ClockSetBackTwentyThreeHours", -23, -1, false}),
    [](const testing::TestParamInfo<Visit>& p) { return std::string(p.param.name); });

// A claim saved under a wrong future date (the clock since put right) never blocks the bonus:
// the moment is taken as now, the next step comes a day later, and the streak goes on. A
// moment only a day or two ahead (the clock set back a little) still opens nothing.
TEST_F(DailyBonusTest, AClaimMadeUnderAWrongFutureDateIsTakenAsNowAndTheStreakGoesOn) {
    struct Case { const char* name; const char* moment; bool movesToNow; };
    const Case cases[] = {
        {"In2030", "1/15/2030 9:00:00 AM", true},
        {"TheLastDayThereIs", "12/31/9999 11:59:59 PM", true},
        {"ThirtyHoursAhead", "12/25/2026 5:00:00 AM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tk_test::Harness hh{Start({2026, 12, 23, 23, 0, 0})};
        tk_test::RewardsScreen ss{hh};
        hh.prefs().SetString(Keys::kDayCheckBonus, c.moment);
        hh.prefs().SetInt(Keys::kLastDayCount, 2);
        hh.prefs().SetInt(Keys::kDClaimed, 1);
        ss.Enter();
        EXPECT_FALSE(ss.BonusOpen());
        const std::string now = engine::DateText::Format(hh.clock().NowLocal(), hh.clock().regionalFormat);
        EXPECT_EQ(hh.prefs().GetString(Keys::kDayCheckBonus), c.movesToNow ? now : c.moment);
        if (!c.movesToNow) continue;
        ss.VisitAfter(24.5);
        ASSERT_EQ(ss.OpenStep(), 3) << "the streak goes on a day later";
        ss.TapStep(3);
        EXPECT_EQ(ss.Coins(), 200);
        EXPECT_EQ(hh.prefs().GetInt(Keys::kLastDayCount, -1), 3);
    }
}

TEST_F(DailyBonusTest, AnUnclaimedStreakOffersStepZeroAgainWithANewMoment) {
    s.Enter();
    s.VisitAfter(3);  // the same day, still unclaimed: the moment moves to this visit
    EXPECT_EQ(s.OpenStep(), 0);
    EXPECT_EQ(Moment(), NowText());
    s.VisitAfter(25);
    EXPECT_EQ(s.OpenStep(), 0);
    EXPECT_EQ(Moment(), NowText());
}

// What a stored moment holds, and whether the streak survives it.
struct SavedMoment {
    const char* name;
    engine::DateTimeFormat current;  // the device's format at the visit
    std::string text;                // what "DAYCHECKBONUS" holds (claimed 25 h before the visit)
    bool readable;
};

class SavedMomentTest : public DailyBonusTest, public testing::WithParamInterface<SavedMoment> {};

TEST_P(SavedMomentTest, AMomentThatCannotBeReadStartsTheStreakAfresh) {
    const SavedMoment& m = GetParam();
    h.clock().Set(DateTime{2026, 12, 25, 0, 0, 0});  // 25 h after the moment below
    h.prefs().SetString(Keys::kDayCheckBonus, m.text);
    h.prefs().SetInt(Keys::kLastDayCount, 3);
    h.prefs().SetInt(Keys::kDClaimed, 1);
    s.format = m.current;
    s.Enter();
    ASSERT_TRUE(s.BonusOpen());
    if (m.readable) {
        EXPECT_EQ(s.OpenStep(), 4);
        EXPECT_EQ(h.prefs().GetInt(Keys::kLastDayCount, -1), 3);
    } else {
        EXPECT_EQ(s.OpenStep(), 0);
        EXPECT_TRUE(StreakKeysGone());
        EXPECT_EQ(Moment(), NowText());
        EXPECT_TRUE(h.log().Contains("is not a date and time"));
        s.TapStep(0);  // and the fresh streak pays as any other
        EXPECT_EQ(s.Coins(), 125);
    }
}

const engine::DateTimeFormat kGerman{"%d.%m.%Y %T", "", ""};
const engine::DateTimeFormat kFrench{"%d/%m/%Y %T", "", ""};

INSTANTIATE_TEST_SUITE_P(
    Formats, SavedMomentTest,
    testing::Values(SavedMoment{"UsTextOnAUsDevice", engine::DateTimeFormat::UsGeneral(), "12/23/2026 11:00:00 PM", true},
                    SavedMoment{"GermanTextOnAGermanDevice", kGerman, "23.12.2026 23:00:00", true},
                    SavedMoment{"UsTextAfterTheRegionBecameGerman", kGerman, "12/23/2026 11:00:00 PM", true},
                    // Written under another language's regional settings: every pattern the game knows.
                    SavedMoment{"GermanTextAfterTheRegionBecameUs", engine::DateTimeFormat::UsGeneral(),
                                "23.12.2026 23:00:00", true},
                    SavedMoment{"GermanTextAfterTheRegionBecameFrench", kFrench, "23.12.2026 23:00:00", true},
                    SavedMoment{"FrenchTextAfterTheRegionBecameGerman", kGerman, "23/12/2026 23:00:00", true},
                    SavedMoment{"DutchTextOnAPlainCDevice", engine::DateTimeFormat::UsGeneral(), "23-12-26 23:00:00", true},
                    SavedMoment{"Garbage", engine::DateTimeFormat::UsGeneral(), "not a date", false},
                    SavedMoment{"CutShort", engine::DateTimeFormat::UsGeneral(), "12/23/2026 11:0", false}),
    [](const testing::TestParamInfo<SavedMoment>& p) { return std::string(p.param.name); });

TEST_F(DailyBonusTest, TheClaimIsWrittenInTheRegionalFormatOfTheDevice) {
    s.format = kGerman;
    s.Enter();
    s.TapStep(0);
    EXPECT_EQ(Moment(), "23.12.2026 23:00:00");
    s.VisitAfter(24.5);
    EXPECT_EQ(s.OpenStep(), 1);
}

// The home button's line is made by the same rule as the check: it reads "Ready!" exactly when a
// visit opens a step.
TEST_F(DailyBonusTest, TheButtonSaysWhenTheNextStepComesByTheRuleTheCheckUses) {
    struct Case {
        const char* name;
        double hoursAfterClaim;
        const char* line;
    };
    const Case cases[] = {
        {"FiveHoursLater", 5.2, "in 18 h 48 min"},
        {"AMinuteBefore", 24 - 1 / 60.0, "in 1 min"},
        {"HalfAMinuteBefore", 24 - 0.5 / 3600, "in 1 min"},
        {"AtTheMoment", 24, "Ready!"},
        {"AMinuteAfter", 24 + 1 / 60.0, "Ready!"},
        {"TwoDaysLater", 49, "Ready!"},
        {"ClockSetBack30Hours", -30, "in 54 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.prefs().DeleteKey(Keys::kDayCheckBonus);
        h.prefs().DeleteKey(Keys::kDClaimed);
        s.Enter();
        ASSERT_EQ(s.OpenStep(), 0);
        s.TapStep(0);
        EXPECT_EQ(s.TextOf("BonusWhen").text, "in 24 h") << "said at once after the claim";
        s.VisitAfter(c.hoursAfterClaim);
        EXPECT_EQ(s.TextOf("BonusWhen").text, c.line);
        EXPECT_EQ(s.BonusOpen(), std::string(c.line) == "Ready!");
        h.AdvanceClock(-c.hoursAfterClaim * 3600);
    }
}

TEST_F(DailyBonusTest, OpenedWhenNothingIsDueThePanelShowsTheStreakAndTheWaitWithNoClaim) {
    s.Enter();
    for (int day = 0; day < 3; ++day) {
        if (day > 0) s.VisitAfter(24.5);
        s.TapStep(day);
    }
    s.VisitAfter(5);
    ASSERT_FALSE(s.BonusOpen()) << "nothing due: it does not open by itself";
    s.TapObject("OpenBonusPanel");
    ASSERT_TRUE(s.BonusOpen());
    EXPECT_TRUE(s.Bonus().Waiting());
    EXPECT_EQ(s.OpenStep(), -1) << "nothing to claim";
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.Find("DayTick" + std::to_string(n)).activeSelf(), n <= 2);
        EXPECT_EQ(s.Find("DayNext" + std::to_string(n)).activeSelf(), n == 3);
    }
    EXPECT_EQ(s.TextOf("DailyBonusNext").text, "Next bonus in 19 h");
    EXPECT_FALSE(s.Find("DailyBonusHint").activeSelf());
    const int coins = s.Coins();
    s.TapStep(3);
    EXPECT_EQ(s.Coins(), coins);

    // The time runs out while the panel is open: step 3 can be claimed there and then.
    h.AdvanceClock(19 * 3600.0);
    h.Seconds(1.1f);
    EXPECT_FALSE(s.Bonus().Waiting());
    EXPECT_EQ(s.OpenStep(), 3);
    EXPECT_FALSE(s.Find("DayNext3").activeSelf());
    EXPECT_TRUE(s.Find("DayTick2").activeSelf()) << "the claimed steps stay ticked";
    s.TapStep(3);
    EXPECT_EQ(s.Coins(), coins + 100);
}
