// The home hub run as a player's process from a fresh store: the ad choice on the first visit
// and from Settings, the guide, three tanks, the three video offers, fun facts, the second visit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

TEST(ScriptedHome, HubTourOnAFreshStore) {
    tk_test::TempDir dir;
    auto r = tk_test::RunTankful({"--headless", "--prefs", dir.File("prefs.sqlite"), "--script",
                                  std::string(TANKFUL_SOURCE_DIR) + "/tests/home/hub_tour.script"},
                                 dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    int shots = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".png") {
            tk_test::ExpectRealPicture(e.path().string());
            ++shots;
        }
    EXPECT_EQ(shots, 24);
    auto p = engine::Prefs::Open(dir.File("prefs.sqlite"));
    EXPECT_EQ(p->GetInt(Keys::kAdSettingFirst, 0), 1);
    EXPECT_EQ(p->GetString(Keys::kAdTypes, ""), "PA");  // declined first, accepted from Settings
    EXPECT_EQ(p->GetInt(Keys::kMainGuide, 0), 1);
    EXPECT_EQ(p->GetInt(Keys::kCoins, -1), Keys::kDefaultCoins + 25 + 50);  // the first daily bonus, a video
    EXPECT_EQ(p->GetInt(Keys::kTankSlotCount, -1), Keys::kDefaultTankSlots + 1);  // two taps, one slot
    ASSERT_TRUE(p->Has(Keys::kFishFood));
    EXPECT_EQ(p->GetFloat(Keys::kFishFood, -1), 1.0f);
    if (const char* keep = std::getenv("TANKFUL_KEEP_SHOTS")) {
        std::filesystem::create_directories(keep);
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".png")
                std::filesystem::copy_file(e.path(), std::filesystem::path(keep) / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
}
