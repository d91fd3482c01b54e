// The prize wheel: its motion step by step, the payout of the segment under the pointer, the
// cool-down and its countdown, and what a missing, damaged or future "SPINWHEEL" does.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics.h"
#include "engine/render.h"
#include "rewards/needle.h"
#include "rewards/spinner.h"
#include "tests/rewards/rewards_fixture.h"

namespace {

constexpr float kStep = 0.02f;  // one frame = exactly one physics step
constexpr int64_t kTicksPerSecond = engine::TickStamp::kTicksPerSecond;

// The angle turned from one step to the next, unwrapped (the wheel never turns 180 in a step).
float Turned(float before, float after) {
    float d = std::fmod(after - before + 540.0f, 360.0f) - 180.0f;
    return d;
}

class SpinWheelTest : public testing::Test {
protected:
    tk_test::Harness h;
    tk_test::RewardsScreen s{h};

    engine::GameObject& Body() { return s.Find("WheelBody"); }
    spinner& Spin() { return *Body().GetComponent<spinner>(); }
    float Angle() { return Body().transform().localEulerAngles().z; }
    bool ButtonUsable() { return s.Wheel().button->interactable; }
    bool TimerShown() { return s.Wheel().timerBox->activeSelf(); }
    // The countdown as the wheel keeps it (05:03:07); its label says it in words.
    std::string Timer() { return s.Wheel().RemainingTime; }
    std::string TimerLabel() { return s.Wheel().timer->text; }
    bool Saved() { return h.prefs().Has(Keys::kSpinWheel); }

    // Opens the panel through its home-screen button and lets the new wheel settle.
    void OpenAndSettle() {
        OpenPanel(s);
        ASSERT_TRUE(s.Wheel().Panel->activeSelf());
        h.Frames(120, kStep);
        ASSERT_LE(Spin().multiplier, 0);
    }
    // As a player: the first visit of a day shows the daily bonus first, closed with its button.
    static void OpenPanel(tk_test::RewardsScreen& screen) {
        if (screen.BonusOpen()) screen.TapObject("CloseBonusPanel");
        screen.TapObject("OpenWheelPanel");
    }
    // Turns the resting wheel so that segment `index` (of eight) lies under the pointer, then
    // lets the wheel count as come to rest after a spin.
    void RestOn(int index) {
        Body().transform().SetLocalEulerAngles({0, 0, -45.0f * static_cast<float>(index)});
        Spin().Started = true;
        h.Frames(1, kStep);
    }
    // "SPINWHEEL" written `secondsAgo` before now.
    void PaidAgo(double secondsAgo) {
        int64_t ticks = h.clock().NowTicks() - static_cast<int64_t>(secondsAgo * kTicksPerSecond);
        h.prefs().SetString(Keys::kSpinWheel, std::to_string(ticks));
    }
};

}  // namespace

TEST_F(SpinWheelTest, ABrakeOfOneHalfTurnsTheWheel2400DegreesIn200And41Steps) {
    s.Enter();
    OpenAndSettle();
    engine::Log::Capture lines;
    s.TapObject("SpinBtn");
    Spin().reducer = 0.5f;
    EXPECT_FALSE(s.Find("SpinBtn").GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(s.Sound().wheelSrc->isPlaying());

    int speedingUp = 0, braking = 0;
    float total = 0, angle = Angle();
    for (int step = 0; step < 400 && !(Spin().isStoped && Spin().multiplier <= 0 && braking > 0); ++step) {
        const float before = Spin().multiplier;
        h.Frames(1, kStep);
        const float after = Spin().multiplier;
        if (after > before) ++speedingUp;
        if (after < before) ++braking;
        total += Turned(angle, Angle());
        angle = Angle();
        if (after >= 0.1f) {
            EXPECT_FLOAT_EQ(s.Sound().wheelSrc->pitch(), std::min(after, 7.0f)) << "step " << step;
        }
        if (speedingUp == 200 && braking == 0) {
            EXPECT_NEAR(after, 20.0f, 1e-4f);
        }
    }
    EXPECT_EQ(speedingUp, 200);
    EXPECT_EQ(braking, 41);
    EXPECT_NEAR(total, 2400.0f, 0.05f);
    EXPECT_EQ(lines.Count("Reducer: "), 1);
}

TEST_F(SpinWheelTest, ANewWheelSettlesByASmallTurnWhenItsStepsFirstRun) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        tk_test::Harness::Options o;
        o.seed = seed;
        tk_test::Harness hs(o);
        tk_test::RewardsScreen screen(hs);
        screen.Enter();
        spinner& spin = *screen.Find("WheelBody").GetComponent<spinner>();
        EXPECT_FLOAT_EQ(spin.multiplier, 1);  // a closed panel runs no steps
        OpenPanel(screen);
        EXPECT_GE(spin.reducer, 0.01f);
        EXPECT_LE(spin.reducer, 0.5f);
        auto& body = screen.Find("WheelBody");
        float total = 0, angle = body.transform().localEulerAngles().z;
        for (int i = 0; i < 150; ++i) {
            hs.Frames(1, kStep);
            total += Turned(angle, body.transform().localEulerAngles().z);
            angle = body.transform().localEulerAngles().z;
        }
        EXPECT_GE(total, 1.5f - 1e-3f) << "seed " << seed;
        EXPECT_LE(total, 50.5f + 1e-2f) << "seed " << seed;
        EXPECT_TRUE(spin.isStoped);
        EXPECT_FALSE(spin.isRewarded) << "settling pays nothing";
    }
    // With the strongest brake the settling turn is 1 + 0.5 degrees.
    s.Enter();
    OpenPanel(s);  // the wheel starts in the frame of the tap; its steps run from the next
    Spin().reducer = 0.5f;
    const float start = Angle();
    h.Frames(10, kStep);
    EXPECT_NEAR(Turned(start, Angle()), 1.5f, 1e-3f);
}

TEST_F(SpinWheelTest, TheSegmentNamed100Pays100AndStartsTheCoolDown) {
    s.Enter();
    EXPECT_TRUE(ButtonUsable());
    EXPECT_FALSE(TimerShown());
    OpenAndSettle();
    s.Sound().wheelSrc->Play();
    const int effects = s.Sound().SoundSrc1->playCount;
    RestOn(3);  // content/rewards.json: "10", "50", "20", "100", …

    EXPECT_EQ(s.TextOf("scoretext").text, "100 Coins");
    EXPECT_EQ(s.Coins(), 200);
    EXPECT_EQ(s.TextOf("WheelCoinsCounter").text, "200");
    auto& burst = *s.Wheel().CoinBurst;
    EXPECT_TRUE(burst.gameObject().activeSelf());
    EXPECT_GE(burst.particles().size(), 20u);
    EXPECT_LE(burst.particles().size(), 39u);
    EXPECT_FALSE(s.Sound().wheelSrc->isPlaying());
    EXPECT_EQ(s.Sound().SoundSrc1->playCount, effects + 1);  // the landing sound
    ASSERT_TRUE(Saved());
    EXPECT_EQ(engine::TickStamp::Parse(h.prefs().GetString(Keys::kSpinWheel)).value_or(0),
              static_cast<uint64_t>(h.clock().NowTicks()));
    EXPECT_FALSE(ButtonUsable());
    EXPECT_TRUE(TimerShown());
    h.Frames(1);
    EXPECT_EQ(Timer(), "24:00:00");  // no wall-clock time has passed yet

    h.Frames(60, kStep);  // resting on: it pays once
    EXPECT_EQ(s.Coins(), 200);
}

TEST_F(SpinWheelTest, APrizeToABalanceNearTheTopStopsThereInsteadOfWrapping) {
    h.prefs().SetInt(Keys::kCoins, 2147483600);
    s.Enter();
    OpenAndSettle();
    RestOn(3);  // 100
    EXPECT_EQ(s.Coins(), 2147483647);
    EXPECT_EQ(s.TextOf("WheelCoinsCounter").text, "2147483647");
}

TEST_F(SpinWheelTest, ASpinComesToRestAndPaysTheSegmentUnderThePointer) {
    s.Enter();
    OpenAndSettle();
    s.TapObject("SpinBtn");
    h.Frames(400, kStep);
    ASSERT_TRUE(Spin().isRewarded);
    const std::string score = s.TextOf("scoretext").text;
    ASSERT_GT(score.size(), 6u);
    const std::string name = score.substr(0, score.size() - 6);
    EXPECT_EQ(score.substr(name.size()), " Coins");
    EXPECT_EQ(s.Coins(), 100 + std::stoi(name));
    // The pointer's trigger really covers the segment that paid.
    auto& trigger = *s.Find("needle").GetComponent<engine::BoxCollider2D>();
    auto& segment = *s.Find(name).GetComponent<engine::PolygonCollider2D>();
    EXPECT_TRUE(engine::Collider2D::Overlap(trigger, segment));
}

TEST_F(SpinWheelTest, ASegmentThatNamesNoNumberPaysNothingAndStartsNoCoolDown) {
    s.Enter();
    OpenAndSettle();
    s.Find("100").name = "Jackpot";
    RestOn(3);
    EXPECT_EQ(s.TextOf("scoretext").text, "Jackpot Coins");
    EXPECT_TRUE(s.Find("needle").GetComponent<needle>()->isrewarded);
    EXPECT_TRUE(Spin().isRewarded);
    EXPECT_EQ(s.Coins(), 100);
    EXPECT_FALSE(Saved());
    h.Frames(1);
    EXPECT_TRUE(ButtonUsable());
    EXPECT_FALSE(TimerShown());
}

struct Left {
    const char* name;
    double seconds;
    const char* shows;
};

class Countdown : public SpinWheelTest, public testing::WithParamInterface<Left> {};

TEST_P(Countdown, ShowsHoursMinutesAndWholeSecondsLeft) {
    PaidAgo(86400 - GetParam().seconds);
    s.Enter();
    EXPECT_EQ(Timer(), GetParam().shows);
    EXPECT_NEAR(s.Wheel().SecondRemaining, GetParam().seconds, 1e-2);  // single precision
    EXPECT_EQ(s.Wheel().RemainingTime, GetParam().shows);
    EXPECT_FALSE(ButtonUsable()) << "the cool-down holds from the first frame of a visit";
    EXPECT_TRUE(TimerShown());
}

INSTANTIATE_TEST_SUITE_P(
    CoolDown, Countdown,
    testing::Values(Left{"SixtyOnePointFour", 61.4, "00:01:01"}, Left{"FiftyNinePointSix", 59.6, "00:00:59"},
                    Left{"FiveHoursThreeMinutesSeven", 5 * 3600 + 3 * 60 + 7.2, "05:03:07"},
                    Left{"JustPaid", 86399.5, "23:59:59"}),
    [](const testing::TestParamInfo<Left>& p) { return std::string(p.param.name); });

TEST_F(SpinWheelTest, TheWheelIsReadyAgain24HoursAfterAPayout) {
    s.Enter();
    OpenAndSettle();
    RestOn(0);
    ASSERT_TRUE(Saved());
    s.VisitAfter(1);
    EXPECT_FALSE(ButtonUsable());
    EXPECT_EQ(Timer(), "23:00:00");
    EXPECT_TRUE(TimerShown());
    s.VisitAfter(23 - 2.0 / 3600);
    EXPECT_FALSE(ButtonUsable());
    EXPECT_EQ(Timer(), "00:00:02");
    EXPECT_EQ(TimerLabel(), "in 1 min") << "rounded up: never later than it says";
    EXPECT_FALSE(s.Find("WheelReadyBox").activeSelf());
    h.AdvanceClock(2.5);
    h.Frames(1);
    EXPECT_TRUE(ButtonUsable());
    EXPECT_FALSE(TimerShown());
    EXPECT_TRUE(s.Find("WheelReadyBox").activeSelf());
    EXPECT_EQ(s.TextOf("WheelReady").text, "Ready!");
}

struct Stored {
    const char* name;
    const char* text;  // nullptr: absent
};

class ReadyAtOnce : public SpinWheelTest, public testing::WithParamInterface<Stored> {};

TEST_P(ReadyAtOnce, WithNoUsableMomentOrAClockSetBack) {
    const char* text = GetParam().text;
    if (text) h.prefs().SetString(Keys::kSpinWheel, text);
    s.Enter();
    EXPECT_EQ(s.Wheel().LastTime, 0u);
    EXPECT_TRUE(ButtonUsable());
    EXPECT_FALSE(TimerShown());
}

INSTANTIATE_TEST_SUITE_P(
    SavedMoment, ReadyAtOnce,
    testing::Values(Stored{"Absent", nullptr}, Stored{"Empty", ""}, Stored{"Garbage", "garbage"},
                    Stored{"Negative", "-639000000000000000"}, Stored{"TooLong", "999999999999999999999999"}),
    [](const testing::TestParamInfo<Stored>& p) { return std::string(p.param.name); });

// A payout is never saved earlier than the latest moment the game has seen (core/SavedClock.h),
// so a clock a little behind a saved payout has not aged it: a spin made while the clock was set
// back an hour must not make the wheel ready again at once.
TEST_F(SpinWheelTest, APayoutAheadOfAClockALittleBehindHasNotAgedYet) {
    PaidAgo(-3600);
    s.Enter();
    EXPECT_FALSE(ButtonUsable());
    EXPECT_TRUE(TimerShown());
}

// Setting the clock back, or forward again, never makes the wheel ready sooner: a payout moment
// ahead of the clock counts its day from now, and once the clock is right again the day counts
// from the payout itself. Each row: hours the clock moves (at a new visit), then whether the
// wheel is ready and the countdown it shows.
TEST_F(SpinWheelTest, SettingTheClockBackOrForwardNeverGivesASpinSooner) {
    struct Step { double hours; bool ready; const char* timer; };
    const Step steps[] = {
        {-72, false, "24:00:00"},  // set back three days: a whole day from now
        {72, false, "24:00:00"},   // set right: a day from the payout, which was just now
        {-25, false, "24:00:00"},
        {1, false, "23:00:00"},    // still a day before the payout
        {24, false, "24:00:00"},   // right again
        {12, false, "12:00:00"},
        {12.01, true, ""},         // a day after the payout
    };
    s.Enter();
    OpenAndSettle();
    RestOn(0);
    const std::string paid = h.prefs().GetString(Keys::kSpinWheel);
    for (const Step& st : steps) {
        SCOPED_TRACE(st.hours);
        s.VisitAfter(st.hours);
        EXPECT_EQ(ButtonUsable(), st.ready);
        if (!st.ready) EXPECT_EQ(Timer(), st.timer);
        EXPECT_LE(engine::TickStamp::Parse(h.prefs().GetString(Keys::kSpinWheel)).value_or(0),
                  static_cast<uint64_t>(h.clock().NowTicks()))
            << "the saved payout lies ahead of the clock";
    }
}

// A payout made while the clock read three years ahead delays the wheel by one day once the
// clock is put right, never until the wrong date comes round.
TEST_F(SpinWheelTest, APayoutUnderAWrongFutureDateDelaysTheWheelOneDayAtMost) {
    const double threeYears = 3 * 365 * 24.0;
    h.AdvanceClock(threeYears * 3600);
    s.Enter();
    OpenAndSettle();
    RestOn(0);
    s.VisitAfter(-threeYears);
    EXPECT_FALSE(ButtonUsable());
    EXPECT_EQ(Timer(), "24:00:00");
    EXPECT_EQ(h.prefs().GetString(Keys::kSpinWheel), std::to_string(h.clock().NowTicks()));
    s.VisitAfter(24 + 1.0 / 3600);
    EXPECT_TRUE(ButtonUsable());
}

TEST_F(SpinWheelTest, AnExtraSpinTurnsTheWheelButPaysNothingMore) {
    s.Enter();
    OpenAndSettle();
    RestOn(1);
    ASSERT_EQ(s.Coins(), 150);
    const std::string saved = h.prefs().GetString(Keys::kSpinWheel);
    s.Wheel().ExtraSpin();
    EXPECT_TRUE(s.Find("SpinBtn").GetComponent<engine::Button>()->interactable);
    s.TapObject("SpinBtn");
    const float start = Angle();
    h.Frames(400, kStep);
    EXPECT_NE(Angle(), start);
    EXPECT_EQ(s.Coins(), 150);
    EXPECT_EQ(h.prefs().GetString(Keys::kSpinWheel), saved);
}

TEST(SpinWheelSegments, NamesReadAsWholeNumbersOrNothing) {
    EXPECT_EQ(SpinWheel::SegmentValue("100"), 100);
    EXPECT_EQ(SpinWheel::SegmentValue("+75"), 75);
    EXPECT_EQ(SpinWheel::SegmentValue("-5"), -5);
    for (const char* bad : {"", "Jackpot", "10x", "1.5", " 10", "+", "+-5", "99999999999"})
        EXPECT_FALSE(SpinWheel::SegmentValue(bad).has_value()) << '"' << bad << '"';
}

TEST_F(SpinWheelTest, AWheelClosedOrLeftInMidSpinFallsSilentAndGoesOnWhenShownAgain) {
    s.Enter();
    OpenAndSettle();
    s.TapObject("SpinBtn");
    h.Frames(100, kStep);
    ASSERT_TRUE(s.Sound().wheelSrc->isPlaying());
    s.TapObject("CloseWheelPanel");
    EXPECT_FALSE(s.Sound().wheelSrc->isPlaying()) << "a wheel that stands makes no sound";
    const float speed = Spin().multiplier;
    h.Frames(50, kStep);
    EXPECT_EQ(Spin().multiplier, speed);
    s.TapObject("OpenWheelPanel");
    EXPECT_TRUE(s.Sound().wheelSrc->isPlaying());
    h.Frames(400, kStep);
    EXPECT_TRUE(Spin().isRewarded);
    EXPECT_FALSE(s.Sound().wheelSrc->isPlaying());
    EXPECT_GT(s.Coins(), 100);

    // Leaving the screen in mid-spin: no whirr goes on into the next scene.
    s.VisitAfter(25);
    OpenAndSettle();
    s.TapObject("SpinBtn");
    h.Frames(100, kStep);
    h.rt().LoadScene("Home");
    h.Frames(1);
    EXPECT_FALSE(s.Sound().wheelSrc->isPlaying());
}
