// Dust on the glass: the countdown from the last cleaning and its clock text.
#include "shell/ExtensionMethods.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;

TEST(DustClock, TextHasAtLeastTwoDigitsEach) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut off, not rounded: 59.6 shows 59 seconds, and 431999.98 stays at 119:59:59.
    // Hours don't roll over into days, so 432000 seconds read as 120 hours.
    for (const Case& c : {Case{3725.4f, "01:02:05"}, Case{59.6f, "00:00:59"}, Case{432000.0f, "120:00:00"},
                          Case{431999.98f, "119:59:59"}, Case{0.4f, "00:00:00"}, Case{172800.0f, "48:00:00"}})
        EXPECT_EQ(Dust::ClockText(c.seconds), c.text) << c.seconds;
}

class DustTest : public TankTest {
protected:
    // Looks the component up on each call and dereferences the result, so a test must open the
    // tank before using this or Alpha().
    Dust& dust() { return *rt().FindObjectOfType<Dust>(); }
    float Alpha() { return ExtensionMethods::GetAlpha(dust().gameObject()); }
};

TEST_F(DustTest, ANewTankStartsWithCleanGlassAndTheFullCountdown) {
    Open();
    h.Frames(1);
    EXPECT_EQ(dust().FishTankName, "Reef");
    EXPECT_EQ(prefs().GetString(Keys::DustTime("Reef")), engine::TickStamp::ToText(h.clock().NowTicks()));
    EXPECT_FLOAT_EQ(dust().SecondRemaining, 172800);
    EXPECT_EQ(dust().RemainingTime, "48:00:00");
    EXPECT_FLOAT_EQ(Alpha(), 0) << "nothing made it opaque";
    // 3725 seconds pass; 172800 - 3725 = 169075, which is 46 hours, 57 minutes and 55 seconds.
    h.AdvanceClock(3600 + 2 * 60 + 5);
    h.Frames(1);
    EXPECT_EQ(dust().RemainingTime, "46:57:55");
}

TEST_F(DustTest, DustThatRanOutWhileClosedIsFullFromTheFirstFrame) {
    // Three days is longer than the 48-hour countdown. The int64_t keeps the conversion to ticks
    // in 64 bits.
    int64_t old = h.clock().NowTicks() - int64_t{3 * 86400} * engine::TickStamp::kTicksPerSecond;
    prefs().SetString(Keys::DustTime(tank), engine::TickStamp::ToText(old));
    Open();
    h.Frames(1);
    EXPECT_TRUE(dust().IsReady());
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_FLOAT_EQ(dust().SecondRemaining, 0) << "start values: 0 % clean";
    EXPECT_EQ(dust().RemainingTime, "");
    // Opening a tank with dusty glass must leave the old stamp alone, or the dust would be gone at
    // the next start.
    EXPECT_EQ(prefs().GetString(Keys::DustTime(tank)), engine::TickStamp::ToText(old));
}

TEST_F(DustTest, RunningOutFreezesTheClockAndCleaningRestartsIt) {
    Open();
    h.Frames(1);
    // Half a second is left, which the clock text already shows as zero.
    h.AdvanceClock(172800 - 0.5);
    h.Frames(1);
    EXPECT_EQ(dust().RemainingTime, "00:00:00");
    h.AdvanceClock(1);
    h.Frames(3);
    EXPECT_TRUE(dust().IsReady());
    EXPECT_EQ(dust().RemainingTime, "00:00:00") << "never negative: it stops changing";
    // The last value from before the end is kept, so the field holds 0.5 and not 0 once the dust
    // is ready.
    EXPECT_NEAR(dust().SecondRemaining, 0.5f, 0.01f);

    // The test clears the glass itself before reporting the cleaning as finished; the last check
    // then shows that the restarted countdown doesn't bring the dust back.
    ExtensionMethods::SetAlpha(dust().gameObject(), 0);
    dust().FinishedCleaning();
    h.Frames(1);
    EXPECT_EQ(prefs().GetString(Keys::DustTime(tank)), engine::TickStamp::ToText(h.clock().NowTicks()));
    EXPECT_FLOAT_EQ(dust().SecondRemaining, 172800);
    EXPECT_FLOAT_EQ(Alpha(), 0);
}

}  // namespace
