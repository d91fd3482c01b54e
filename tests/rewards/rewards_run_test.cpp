// The home screen's rewards run as a player's process: two weeks of daily bonuses, a spin of the
// prize wheel and its cool-down, moved along by the script's wall clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "rewards/RewardTables.h"
#include "tests/e2e/script_run.h"

TEST(ScriptedRewards, TwoWeeksOfBonusesAndADaySpin) {
    tk_test::ScriptRun run;
    const std::string& store = run.store;
    {
        // A player who has made the consent choice and seen the guide: only the rewards show.
        auto p = engine::Prefs::Open(store);
        p->SetInt(Keys::kAdSettingFirst, 1);
        p->SetInt(Keys::kMainGuide, 1);
    }
    auto r = run.Run("tests/rewards/rewards.script", {"--start-scene", "Home", "--verbose"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run.ExpectRealPictures(), 13);

    auto p = engine::Prefs::Open(store);
    // Nine days in a row (25 … 250, then 250 again), a fresh streak's 25, and one prize.
    const int bonuses = 25 + 50 + 75 + 100 + 125 + 150 + 200 + 250 + 250 + 25;
    const int prize = p->GetInt(Keys::kCoins, -1) - 100 - bonuses;
    const auto segments = RewardTables::LoadContent().wheelSegments;
    EXPECT_NE(std::find(segments.begin(), segments.end(), std::to_string(prize)), segments.end()) << prize;
    EXPECT_EQ(p->GetInt(Keys::kLastDayCount, -1), 0);
    EXPECT_EQ(p->GetInt(Keys::kDClaimed, -1), 1);
    EXPECT_TRUE(p->Has(Keys::kSpinWheel));
    ASSERT_NE(r.err.find("Reducer: "), std::string::npos);
    EXPECT_EQ(r.err.find("Reducer: "), r.err.rfind("Reducer: ")) << "one spin, one line";
}
