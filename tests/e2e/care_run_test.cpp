// Care at a glance, played through the real game: a store with four tanks in four states (all
// fed, hungry with time left, a death, dusty), each tank visited so that it gets its thumbnail,
// the "feed soon" banner and the name bubble inside the tank that needs the player.
#include <gtest/gtest.h>

#include <vector>

#include "core/SavedKeys.h"
#include "core/Thumbnails.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "tests/e2e/script_run.h"

namespace {

struct SavedFish {
    int id;
    double hoursAgo;  // since its last meal
};
struct SavedTank {
    const char* name;
    std::vector<SavedFish> fish;
    double dustHoursAgo;
};

// The store as a player would have it at the script's clock, 2026-12-23 12:00, guides seen.
void WriteStore(const std::string& file, const std::vector<SavedTank>& tanks) {
    auto p = engine::Prefs::Open(file);
    const int64_t now = engine::TickStamp::FromDateTime({2026, 12, 23, 12, 0, 0});
    auto ago = [&](double hours) {
        return engine::TickStamp::ToText(now - static_cast<int64_t>(hours * 3600 * engine::TickStamp::kTicksPerSecond));
    };
    engine::Prefs::Batch batch(*p);
    for (const char* seen : {"MAINGUIDE", "TANKGUIDE1", "TANKGUIDE2", "ADSETTINGFIRST", "FEEDGUIDE01", "EDITGUIDE01",
                             "FeedInfo", "RemoveInfo", "CleanInfo", "DCLAIMED"})
        p->SetInt(seen, 1);
    // Today's bonus taken, an hour before the script's clock (the run starts at that clock).
    p->SetString("DAYCHECKBONUS", "12/23/2026 11:00:00 AM");
    p->SetInt(Keys::kTankCount, static_cast<int>(tanks.size()));
    p->SetInt(Keys::kTankSlotCount, static_cast<int>(tanks.size()) + 1);
    for (size_t t = 0; t < tanks.size(); ++t) {
        const std::string name = tanks[t].name;
        p->SetString(Keys::TankNames(static_cast<int>(t)), name);
        p->SetInt(Keys::FishCount(name), static_cast<int>(tanks[t].fish.size()));
        for (size_t i = 0; i < tanks[t].fish.size(); ++i) {
            const std::string uid = name + std::to_string(4000 + i) + "123";
            p->SetInt(Keys::FishId(name, static_cast<int>(i)), tanks[t].fish[i].id);
            p->SetString(Keys::FishUid(name, static_cast<int>(i)), uid);
            p->SetString(Keys::FoodTime(name, uid), ago(tanks[t].fish[i].hoursAgo));
            p->SetString(Keys::FoodTimeDeath(name, uid), ago(tanks[t].fish[i].hoursAgo));
        }
        p->SetString(Keys::DustTime(name), ago(tanks[t].dustHoursAgo));
    }
    batch.Commit();
}

TEST(ScriptedCare, FourTanksAtAGlanceAndTheWarningsInTheTankThatNeedsThePlayer) {
    tk_test::ScriptRun run;
    const std::string& store = run.store;
    // Catalogue ids: 0 Guppy, 1 Neon Tetra, 3 Goldfish, 4 Clownfish, 5 Betta, 6 Angelfish,
    // 7 Yellow Tang, 8 Pufferfish, 9 Koi.
    const std::vector<SavedTank> tanks = {
        {"Reef", {{0, 1}, {4, 2}, {7, 3}}, 2},
        {"Pond", {{3, 15.5}, {1, 8.5}, {5, 2}}, 5},
        {"Lagoon", {{9, 19}, {5, 4}}, 10},
        {"Cave", {{6, 1}, {8, 3}}, 40},
    };
    WriteStore(store, tanks);
    auto r = run.Run("tests/e2e/care.script", {"--start-scene", "Home"});
    ASSERT_EQ(r.status, 0) << r.err;

    for (const SavedTank& t : tanks) EXPECT_TRUE(Thumbnails::Latest(store, t.name)) << t.name << " has no thumbnail";
    EXPECT_EQ(run.ExpectRealPictures(), 4);
}

}  // namespace
