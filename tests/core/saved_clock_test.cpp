// The latest moment the game has seen, and the moment meals, cleanings and payouts are saved at.
#include <gtest/gtest.h>

#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "tests/support/harness.h"

namespace {

constexpr int64_t kHour = 3600 * engine::TickStamp::kTicksPerSecond;

class SavedMoment : public ::testing::TestWithParam<std::pair<const char*, int64_t>> {};

// Each case: the latest moment relative to the clock (INT64_MIN: none saved). The saved moment
// is the latest one while it is ahead of the clock by two days at most; otherwise the clock,
// which then becomes the latest moment.
TEST_P(SavedMoment, IsNeverEarlierThanTheLatestMomentSeenWithinTwoDays) {
    tk_test::Harness h;
    const int64_t now = h.clock().NowTicks();
    const int64_t ahead = GetParam().second;
    if (ahead != INT64_MIN) h.prefs().SetString(Keys::kLatestMoment, engine::TickStamp::ToText(now + ahead));
    const bool keepsLatest = ahead != INT64_MIN && ahead >= 0 && ahead <= SavedClock::kTrustedLagTicks;
    const int64_t saved = SavedClock::Now(h.prefs(), h.clock());
    EXPECT_EQ(saved, keepsLatest ? now + ahead : now);
    EXPECT_EQ(h.prefs().GetString(Keys::kLatestMoment), engine::TickStamp::ToText(saved));
    EXPECT_EQ(SavedClock::IsALittleAhead(static_cast<uint64_t>(saved), now), keepsLatest && ahead > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Latest, SavedMoment,
    ::testing::Values(std::pair{"NoneSaved", INT64_MIN}, std::pair{"AnHourBehindTheClock", -kHour},
                      std::pair{"TheClockItself", int64_t{0}}, std::pair{"AnHourAheadOfTheClock", kHour},
                      std::pair{"TwoDaysAhead", 48 * kHour},
                      std::pair{"MoreThanTwoDaysAhead", 48 * kHour + engine::TickStamp::kTicksPerSecond}),
    [](const auto& info) { return std::string(info.param.first); });

TEST(SavedMoment, AnUnreadableLatestMomentIsReplacedByTheClock) {
    tk_test::Harness h;
    h.prefs().SetString(Keys::kLatestMoment, "soon");
    EXPECT_EQ(SavedClock::Now(h.prefs(), h.clock()), h.clock().NowTicks());
    EXPECT_EQ(h.prefs().GetString(Keys::kLatestMoment), engine::TickStamp::ToText(h.clock().NowTicks()));
}

}  // namespace
