// The latest moment the clock has shown is noted on every screen, not only in a tank: a game
// left on the home screen for 17 hours and then set back must save its next meal at the moment
// it last saw, or the fish fed then would starve when the clock is put right.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "tests/app/store_run.h"

TEST(ClockWitnessRun, HomeLeftOpenSeventeenHoursNotesTheLatestMoment) {
    tk_test::StoreRun run;
    const std::string script = run.dir.File("home.script");
    tk_test::WriteFile(script,
                       "clock set 2026-12-23T12:00:00\n"
                       "wait 1\n"
                       "clock +17h\n"
                       "wait 61\n"
                       "clock -17h\n"
                       "wait 1\n"
                       "quit\n");
    const auto r = run({"--headless", "--start-scene", "Home", "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = engine::Prefs::OpenReadOnly(run.store);
    const auto latest = engine::TickStamp::Parse(p->GetString(Keys::kLatestMoment));
    ASSERT_TRUE(latest.has_value());
    const int64_t seen = engine::TickStamp::FromDateTime({2026, 12, 24, 5, 0, 0});  // 17 h after the start
    EXPECT_GE(static_cast<int64_t>(*latest), seen) << "the home screen did not note the clock";
}
