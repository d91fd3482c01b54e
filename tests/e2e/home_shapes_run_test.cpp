// The splash screen, the home screen and the fun facts run as a player's process on a wide
// phone, the reference and a 4:3 tablet: every tap of the script lands on what it names, and
// the screens that show the sea reach every edge with no seam where the 16:9 part ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/app/run_binary.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

TEST(ScriptedHome, EveryScreenShapeIsFilledAndEveryTapLands) {
    struct Size {
        const char* arg;
        int w, h;
    };
    const std::set<std::string> whole{"shape_01_splash.png", "shape_03_home.png", "shape_07_fun_facts.png",
                                      "shape_08_home.png"};
    for (Size sz : {Size{"2400x1080", 2400, 1080}, Size{"1280x720", 1280, 720}, Size{"1024x768", 1024, 768}}) {
        SCOPED_TRACE(sz.arg);
        tk_test::TempDir dir;
        auto r = tk_test::RunTankful({"--headless", "--window", sz.arg, "--prefs", dir.File("prefs.sqlite"), "--script",
                                      std::string(TANKFUL_SOURCE_DIR) + "/tests/home/shapes.script"},
                                     dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        int shots = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            if (e.path().extension() != ".png") continue;
            ++shots;
            tk_test::ExpectRealPicture(e.path().string(), 40, sz.w, sz.h);
            if (whole.count(e.path().filename().string())) tk_test::ExpectNoSeams(e.path().string());
        }
        EXPECT_EQ(shots, 8);
        if (const char* keep = std::getenv("TANKFUL_KEEP_SHOTS")) {
            std::filesystem::create_directories(keep);
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                if (e.path().extension() == ".png")
                    std::filesystem::copy_file(e.path(),
                                               std::filesystem::path(keep) / (std::string(sz.arg) + "_" +
                                                                              e.path().filename().string()),
                                               std::filesystem::copy_options::overwrite_existing);
        }
    }
}
