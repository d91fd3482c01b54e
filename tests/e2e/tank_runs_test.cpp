// The tank screen run as a player's process with scripts: the tour of every feature on a fresh
// store, and a full tank showing each panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

namespace {
std::string Source(const std::string& rel) { return std::string(TANKFUL_SOURCE_DIR) + "/" + rel; }
// Keeps a run's pictures where a developer can look at them (TANKFUL_KEEP_SHOTS names a folder).
void KeepShots(const std::string& from) {
    // Does nothing unless the variable is set. Pictures of all runs land in one folder under their
    // own file names, and a later one replaces an earlier one of the same name, so a test that
    // repeats a script must make its names distinct before calling this.
    const char* keep = std::getenv("TANKFUL_KEEP_SHOTS");
    if (!keep) return;
    std::filesystem::create_directories(keep);
    for (const auto& e : std::filesystem::directory_iterator(from))
        if (e.path().extension() == ".png")
            std::filesystem::copy_file(e.path(), std::filesystem::path(keep) / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}
}  // namespace

TEST(ScriptedTank, TourOfEveryFeatureOnAFreshStore) {
    tk_test::TempDir dir;
    auto r = tk_test::RunTankful({"--headless", "--start-scene", "Tank", "--prefs", dir.File("prefs.sqlite"), "--script",
                                  Source("tests/tank_screen/tour.script")},
                                 dir.path());
    // Stops the test here, since pictures and saved values of a failed run would only add
    // misleading failures.
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* shot : {"tour_03_half_scratched.png", "tour_12_pellets_falling.png", "tour_21_house_video.png",
                             "tour_26_full_tank.png"})
        tk_test::ExpectRealPicture(dir.File(shot));
    auto p = engine::Prefs::Open(dir.File("prefs.sqlite"));
    // The fallback differs from the expected value in each of these checks, so a key that was
    // never saved fails instead of passing by default.
    EXPECT_EQ(p->GetInt(Keys::kCoins, -1), 25);
    EXPECT_EQ(p->GetInt(Keys::SandLock(3), 0), 1);
    EXPECT_EQ(p->GetInt(Keys::TankSand("Tank02"), -1), 3);
    EXPECT_FLOAT_EQ(p->GetFloat(Keys::kFishFood, -1), 1.0f);
}

TEST(ScriptedTank, FullTankShowsEveryPanel) {
    tk_test::TempDir dir;
    const std::string store = dir.File("prefs.sqlite");
    const std::string tank = "Tank02";
    // The meal and dust stamps below are all offsets from this one fixed moment, so the seeded
    // store is the same in every run.
    const int64_t now = engine::TickStamp::FromDateTime({2026, 12, 23, 12, 0, 0});
    {
        // The inner block releases the store before the game opens the same file. The batch is
        // declared after p and so is destroyed first, while the store it refers to still exists.
        auto p = engine::Prefs::Open(store);
        engine::Prefs::Batch batch(*p);
        p->SetInt(Keys::FishCount(tank), 10);
        for (int i = 0; i < 10; ++i) {
            // For i = 3 this gives "Tank022003321". The meal times are keyed by this uid and not
            // by the slot, so the text saved under FishUid must be the very one used in the two
            // time keys.
            std::string uid = tank + std::to_string(2000 + i) + "321";
            p->SetInt(Keys::FishId(tank, i), i + 2);
            p->SetString(Keys::FishUid(tank, i), uid);
            // Stamps count in ticks, so seconds are scaled first: 3600 seconds puts the last meal
            // one hour before now.
            auto meal = engine::TickStamp::ToText(now - 3600 * engine::TickStamp::kTicksPerSecond);
            p->SetString(Keys::FoodTime(tank, uid), meal);
            p->SetString(Keys::FoodTimeDeath(tank, uid), meal);
        }
        // The two arrays run in parallel, and their length has to agree with both PlantCount and
        // the loop bound; a new plant means changing all four places.
        const int plants[] = {0, 4, 6, 9, 12};
        const float plantX[] = {-7.2f, -5.0f, 1.6f, 5.6f, 7.4f};
        p->SetInt(Keys::PlantCount(tank), 5);
        for (int i = 0; i < 5; ++i) {
            p->SetInt(Keys::PlantId(tank, i), plants[i]);
            p->SetFloat(Keys::PlantPosX(tank, i), plantX[i]);
            p->SetFloat(Keys::PlantPosY(tank, i), -3.5f);
            // Plants take sort ids 5 to 9 and the accessories below take 10 to 13, so no two share
            // one and each accessory ranks above every plant.
            p->SetInt(Keys::PlantSortId(tank, i), 5 + i);
            p->SetFloat(Keys::PlantSize(tank, i), 1.0f);
        }
        const int access[] = {9, 7, 4, 0};
        const float accessX[] = {-1.4f, 3.4f, -3.3f, 4.6f};
        p->SetInt(Keys::AccessCount(tank), 4);
        for (int i = 0; i < 4; ++i) {
            p->SetInt(Keys::AccessId(tank, i), access[i]);
            p->SetFloat(Keys::AccessPosX(tank, i), accessX[i]);
            p->SetFloat(Keys::AccessPosY(tank, i), -4.0f);
            p->SetInt(Keys::AccessSortId(tank, i), 10 + i);
            p->SetFloat(Keys::AccessSize(tank, i), 1.0f);
        }
        p->SetInt(Keys::TankSand(tank), 4);
        p->SetInt(Keys::kCoins, 480);
        p->SetString(Keys::DustTime(tank), engine::TickStamp::ToText(now - 6 * 3600 * engine::TickStamp::kTicksPerSecond));
        // Must follow the last write and come before the block ends, as the batch is gone after
        // that.
        batch.Commit();
    }
    auto r = tk_test::RunTankful({"--headless", "--start-scene", "Tank", "--prefs", store, "--script",
                                  Source("tests/e2e/showcase.script")},
                                 dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".png") tk_test::ExpectRealPicture(e.path().string());
    KeepShots(dir.path());
}

TEST(ScriptedTank, FeedbackThePlayerSees) {
    tk_test::TempDir dir;
    auto r = tk_test::RunTankful({"--headless", "--start-scene", "Tank", "--prefs", dir.File("prefs.sqlite"),
                                  "--script", Source("tests/tank_screen/feedback.script")},
                                 dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().extension() == ".png") tk_test::ExpectRealPicture(e.path().string());
    auto p = engine::Prefs::Open(dir.File("prefs.sqlite"));
    // The plant stands inside the tank, its whole width in the 16:9 view.
    const float x = p->GetFloat(Keys::PlantPosX("Tank02", 0), -99);
    EXPECT_GT(x, 7.0f);
    // Evaluated from left to right in float, this is 80 / 9, about 8.89. Written as 5.0f * (16 /
    // 9) it would divide integers and give 5, below the lower bound of 7.
    EXPECT_LT(x, 5.0f * 16 / 9);
    KeepShots(dir.path());
}

// The same screens on a wide phone, the reference and a 4:3 tablet: every picture has the
// screen's own size and is drawn (no bars are left to the background colour alone).
TEST(ScriptedTank, EveryScreenShapeIsFilled) {
    // The text goes to the game and the numbers to the picture check, so both must name the same
    // size.
    struct Size {
        const char* arg;
        int w, h;
    };
    // The width to height ratios are about 2.22, 1.78 and 1.33, which covers a screen wider than
    // the reference, the reference itself and a narrower one.
    for (Size sz : {Size{"2400x1080", 2400, 1080}, Size{"1280x720", 1280, 720}, Size{"1024x768", 1024, 768}}) {
        const char* size = sz.arg;
        // A new folder for each size gives every run an empty store and keeps the pictures of the
        // previous size out of the count.
        tk_test::TempDir dir;
        auto r = tk_test::RunTankful({"--headless", "--window", size, "--start-scene", "Tank", "--prefs",
                                      dir.File("prefs.sqlite"), "--script", Source("tests/tank_screen/shapes.script")},
                                     dir.path());
        ASSERT_EQ(r.status, 0) << size << ": " << r.err;
        int shots = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".png") {
                ++shots;
                tk_test::ExpectRealPicture(e.path().string(), 40, sz.w, sz.h);
                // Adds to the colour count of the whole picture, which a bar along one side would
                // hardly lower: here the columns and rows next to the edges need several colours
                // of their own.
                tk_test::ExpectNoBars(e.path().string());
                const std::string named = dir.File(std::string(size) + "_" + e.path().filename().string());
                std::filesystem::rename(e.path(), named);
            }
        // Catches a run that exits with 0 but took too few pictures, which the checks inside the
        // loop would not notice.
        EXPECT_EQ(shots, 5) << size;
        KeepShots(dir.path());
    }
}
