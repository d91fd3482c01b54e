// The reward amounts that ship with the game, and the messages a broken table gives.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "rewards/RewardTables.h"
#include "tests/support/harness.h"

TEST(RewardTables, ShippedTablesHoldTheStreakAndCoinSegments) {
    auto t = RewardTables::LoadContent();
    EXPECT_TRUE(t.problems.empty());
    // The crash, streak and script tests repeat these eight amounts, so a change to the table must
    // reach them too.
    EXPECT_EQ(t.dailyBonus, (std::vector<int>{25, 50, 75, 100, 125, 150, 200, 250}));
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(t.wheelSegments.empty());
    for (const auto& s : t.wheelSegments) EXPECT_GT(RewardTables::SegmentCoins(s), 0) << s;
}

TEST(RewardTables, BrokenEntriesAreNamedAndKeepTheirPlace) {
    tk_test::TempDir dir;
    const std::string path = dir.File("rewards.json");
    std::ofstream(path) << R"({"dailyBonus": [25, "lots", 75], "wheelSegments": ["10", "ten", 5]})";
    engine::Log::Capture cap;
    auto t = RewardTables::Load(path);
    // The word "lots" becomes 0 instead of being dropped, so 75 stays at step 2.
    EXPECT_EQ(t.dailyBonus, (std::vector<int>{25, 0, 75}));
    EXPECT_EQ(t.wheelSegments.size(), 3u);
    ASSERT_EQ(t.problems.size(), 3u);
    EXPECT_NE(t.problems[0].find("dailyBonus entry 1"), std::string::npos);
    EXPECT_NE(t.problems[1].find("wheelSegments entry 1"), std::string::npos);
    EXPECT_NE(t.problems[0].find(path), std::string::npos);
    // The bare number 5 is a fault too, as segments are strings; finding it here shows that
    // problems are logged as well as returned.
    EXPECT_TRUE(cap.Contains("wheelSegments entry 2"));
    EXPECT_FALSE(RewardTables::Load(dir.File("missing.json")).problems.empty());
}
