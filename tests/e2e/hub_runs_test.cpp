// The home hub run as a player's process from a fresh store: the ad choice on the first visit
// and from Settings, the guide, three tanks, the three video offers, fun facts, the second visit.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/e2e/script_run.h"

TEST(ScriptedHome, HubTourOnAFreshStore) {
    tk_test::ScriptRun run;
    auto r = run.Run("tests/home/hub_tour.script");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(run.ExpectRealPictures(), 24);
    auto p = engine::Prefs::Open(run.store);
    EXPECT_EQ(p->GetInt(Keys::kAdSettingFirst, 0), 1);
    EXPECT_EQ(p->GetString(Keys::kAdTypes, ""), "PA");  // declined first, accepted from Settings
    EXPECT_EQ(p->GetInt(Keys::kMainGuide, 0), 1);
    EXPECT_EQ(p->GetInt(Keys::kCoins, -1), Keys::kDefaultCoins + 25 + 50);  // the first daily bonus, a video
    EXPECT_EQ(p->GetInt(Keys::kTankSlotCount, -1), Keys::kDefaultTankSlots + 1);  // two taps, one slot
    ASSERT_TRUE(p->Has(Keys::kFishFood));
    EXPECT_EQ(p->GetFloat(Keys::kFishFood, -1), 1.0f);
}
