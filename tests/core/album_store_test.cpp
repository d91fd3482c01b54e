// The album's saved state: an older store read once into discoveries (one transaction, kept
// across a reopen, never read twice), and the milestones' progress read from what the store holds,
// with a claim that pays once together with its mark.
#include <gtest/gtest.h>

#include "core/CoinCounter.h"
#include "core/Discoveries.h"
#include "core/Milestones.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "tests/support/harness.h"

namespace {

using Discoveries::Kind;

constexpr int64_t kHour = 3600LL * engine::TickStamp::kTicksPerSecond;

// A store an earlier build wrote: two tanks, fish 2 and 5 (twice), plant 1, accessory 3 and the
// sands unlocked by video (3) and by visits (0, 1, 4). Tank "Old" was deleted: its keys remain
// behind the count and are not what any tank holds now.
void WriteOlderStore(engine::Prefs& p) {
    p.SetInt(Keys::kTankCount, 2);
    p.SetString(Keys::TankNames(0), "Reef");
    p.SetString(Keys::TankNames(1), "Pond");
    p.SetString(Keys::TankNames(2), "Old");
    p.SetInt(Keys::FishCount("Reef"), 2);
    p.SetInt(Keys::FishId("Reef", 0), 2);
    p.SetInt(Keys::FishId("Reef", 1), 5);
    p.SetInt(Keys::FishId("Reef", 2), 9);  // stale, behind the count
    p.SetInt(Keys::FishCount("Pond"), 1);
    p.SetInt(Keys::FishId("Pond", 0), 5);
    p.SetInt(Keys::PlantCount("Pond"), 1);
    p.SetInt(Keys::PlantId("Pond", 0), 1);
    p.SetInt(Keys::AccessCount("Reef"), 1);
    p.SetInt(Keys::AccessId("Reef", 0), 3);
    p.SetInt(Keys::FishCount("Old"), 1);
    p.SetInt(Keys::FishId("Old", 0), 7);
    for (int sand : {0, 1, 3, 4}) p.SetInt(Keys::SandLock(sand), 1);
}

TEST(AlbumDiscoveries, AnOlderStoreIsReadOnceInOneTransactionAndKeepsItsDiscoveriesAfterAReopen) {
    tk_test::Harness h;
    WriteOlderStore(h.prefs());
    const int64_t now = h.clock().NowTicks();
    const uint64_t commits = h.prefs().DurableCommits();
    Discoveries::ReadOldStoreOnce(h.prefs(), now);
    EXPECT_EQ(h.prefs().DurableCommits(), commits + 1);

    h.ReopenPrefs();  // as the next start of the game finds it
    auto& p = h.prefs();
    EXPECT_EQ(p.GetInt(Keys::kAlbumRead, 0), 1);
    for (int id = 0; id < 12; ++id) EXPECT_EQ(Discoveries::Found(p, Kind::Fish, id), id == 2 || id == 5) << id;
    EXPECT_EQ(Discoveries::Count(p, Kind::Plant, 13), 1);
    EXPECT_TRUE(Discoveries::Found(p, Kind::Plant, 1));
    EXPECT_EQ(Discoveries::Count(p, Kind::Access, 13), 1);
    EXPECT_TRUE(Discoveries::Found(p, Kind::Access, 3));
    EXPECT_EQ(Discoveries::Count(p, Kind::Sand, 8), 4);
    EXPECT_EQ(p.GetString(Keys::FoundFish(5), ""), engine::TickStamp::ToText(now));
    // Every key of the older store reads as it did.
    EXPECT_EQ(p.GetInt(Keys::FishId("Reef", 2), -1), 9);
    EXPECT_EQ(p.GetInt(Keys::FishCount("Pond"), -1), 1);

    // Read once: fish bought since, or sold, change nothing at the next start.
    p.SetInt(Keys::FishId("Pond", 0), 8);
    const uint64_t after = p.DurableCommits();
    Discoveries::ReadOldStoreOnce(p, now + kHour);
    EXPECT_EQ(p.DurableCommits(), after);
    EXPECT_FALSE(Discoveries::Found(p, Kind::Fish, 8));
    // A later discovery keeps its own first moment.
    Discoveries::Note(p, Kind::Fish, 5, now + kHour);
    EXPECT_EQ(p.GetString(Keys::FoundFish(5), ""), engine::TickStamp::ToText(now));
}

TEST(AlbumDiscoveries, ADamagedCountReadsNoFurtherThanTheStoreHolds) {
    tk_test::Harness h;
    auto& p = h.prefs();
    p.SetInt(Keys::kTankCount, 2000000000);
    p.SetString(Keys::TankNames(0), "Reef");
    p.SetInt(Keys::FishCount("Reef"), 2000000000);
    p.SetInt(Keys::FishId("Reef", 0), 4);
    Discoveries::ReadOldStoreOnce(p, h.clock().NowTicks());  // returns at once
    EXPECT_TRUE(Discoveries::Found(p, Kind::Fish, 4));
}

Milestones::Goal GoalOf(Milestones::Count c, int target, int reward = 10) {
    Milestones::Goal g;
    g.id = "g" + std::to_string(static_cast<int>(c)) + "t" + std::to_string(target);
    g.count = c;
    g.target = target;
    g.reward = reward;
    g.unit = "things";
    return g;
}

TEST(AlbumMilestones, ProgressComesFromWhatTheStoreAlreadyHolds) {
    tk_test::Harness h;
    auto& p = h.prefs();
    WriteOlderStore(p);
    const int64_t now = h.clock().NowTicks();
    Discoveries::ReadOldStoreOnce(p, now);
    p.SetInt(Keys::kDClaimed, 1);
    p.SetInt(Keys::kLastDayCount, 2);
    p.SetInt(Keys::kCleanInfo, 1);
    // Reef's two fish: one born 8 days ago and fed an hour ago, one born 9 days ago but starved.
    p.SetString(Keys::FishUid("Reef", 0), "Reef1111111");
    p.SetString(Keys::FishUid("Reef", 1), "Reef2222222");
    auto at = [&](int64_t hoursAgo) { return engine::TickStamp::ToText(now - hoursAgo * kHour); };
    p.SetString(Keys::FishBorn("Reef", "Reef1111111"), at(8 * 24 + 3));
    p.SetString(Keys::FoodTimeDeath("Reef", "Reef1111111"), at(1));
    p.SetString(Keys::FishBorn("Reef", "Reef2222222"), at(9 * 24));
    p.SetString(Keys::FoodTimeDeath("Reef", "Reef2222222"), at(19));
    p.SetString(Keys::FishName("Reef", "Reef2222222"), "Finn");

    using C = Milestones::Count;
    struct Case {
        C count;
        int progress;
    };
    for (Case c : {Case{C::Species, 2}, Case{C::Plants, 1}, Case{C::Decorations, 1}, Case{C::Sands, 4},
                   Case{C::TankFish, 2}, Case{C::Tanks, 2}, Case{C::Cleanings, 1}, Case{C::Streak, 3},
                   Case{C::OldFish, 8}, Case{C::Named, 1}})
        EXPECT_EQ(Milestones::Progress(p, GoalOf(c.count, 5), now), c.progress) << static_cast<int>(c.count);
    EXPECT_EQ(Milestones::ProgressText(p, GoalOf(C::Species, 5), now), "2 / 5 things");
    EXPECT_EQ(Milestones::ProgressText(p, GoalOf(C::Sands, 3), now), "3 / 3 things") << "capped at the target";
}

TEST(AlbumMilestones, AClaimPaysOnceWithItsMarkInOneTransaction) {
    tk_test::Harness h;
    auto& p = h.prefs();
    const auto goal = GoalOf(Milestones::Count::Tanks, 2, 80);
    p.SetInt(Keys::kTankCount, 1);
    EXPECT_FALSE(Milestones::Claim(h.rt(), goal)) << "not reached yet";
    EXPECT_EQ(CoinCounter::Balance(h.rt()), 100);
    p.SetInt(Keys::kTankCount, 2);
    EXPECT_EQ(Milestones::ReadyCount(p, {goal}, h.clock().NowTicks()), 1);
    const uint64_t commits = p.DurableCommits();
    EXPECT_TRUE(Milestones::Claim(h.rt(), goal));
    EXPECT_EQ(p.DurableCommits(), commits + 1);
    EXPECT_EQ(CoinCounter::Balance(h.rt()), 180);
    EXPECT_TRUE(Milestones::Claimed(p, goal));
    EXPECT_FALSE(Milestones::Claim(h.rt(), goal)) << "a second claim pays nothing";
    EXPECT_EQ(CoinCounter::Balance(h.rt()), 180);
    EXPECT_EQ(Milestones::ReadyCount(p, {goal}, h.clock().NowTicks()), 0);
}

}  // namespace
