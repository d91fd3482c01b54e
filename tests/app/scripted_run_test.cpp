// Whole scripted runs of the built game, headless: the demo scene drawn into a real picture,
// taps reaching its widgets, failures reported with their line and exit status 1, and a script
// that sets its date first playing that date from the start.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

using tk_test::RunTankful;

namespace {

class ScriptedRun : public ::testing::Test {
protected:
    tk_test::ProcessResult Script(const std::string& text, std::vector<std::string> extra = {"--start-scene", "Demo"}) {
        tk_test::WriteFile(dir.File("run.txt"), text);
        std::vector<std::string> args{"--headless", "--prefs", dir.File("prefs.sqlite"), "--script", "run.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunTankful(args, dir.path());
    }
    tk_test::TempDir dir;
};

// Distinct colours in a picture, sampled on a grid, and whether any pixel is not the first one.
struct Picture {
    int w = 0, h = 0;
    size_t colours = 0;
    bool uniform = true;
};

Picture Inspect(const std::string& file) {
    Picture p;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        ADD_FAILURE() << "IMG_Load " << file << ": " << IMG_GetError();
        return p;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    p.w = s->w;
    p.h = s->h;
    std::set<uint32_t> seen;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    const uint32_t first = *reinterpret_cast<const uint32_t*>(px);
    for (int y = 0; y < s->h; y += 4) {
        for (int x = 0; x < s->w; x += 4) {
            uint32_t c = *reinterpret_cast<const uint32_t*>(px + y * s->pitch + x * 4);
            if (c != first) p.uniform = false;
            seen.insert(c & 0xF0F0F0);  // near colours count once
        }
    }
    p.colours = seen.size();
    SDL_FreeSurface(s);
    return p;
}

}  // namespace

TEST_F(ScriptedRun, TheDemoSceneScreenshotIsARealPicture) {
    auto r = Script(
        "wait 0.5\n"
        "tap-object TapButton\n"
        "expect-text TapLabel Tapped 1 time\n"
        "expect-visible Fish0\n"
        "screenshot shots/demo.png\n"
        "quit\n"
        "expect-text TapLabel never reached\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture p = Inspect(dir.File("shots/demo.png"));
    EXPECT_EQ(p.w, 1280);
    EXPECT_EQ(p.h, 720);
    EXPECT_FALSE(p.uniform);
    EXPECT_GE(p.colours, 40u);  // water, sand, four kinds of fish, the widgets, text
}

TEST_F(ScriptedRun, AFailedExpectationExitsOneNamingItsLine) {
    auto r = Script(
        "# the demo starts untapped\n"
        "frames 2\n"
        "expect-text TapLabel Tapped 3 times\n"
        "screenshot never.png\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run.txt line 3 (expect-text TapLabel Tapped 3 times): "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\"Not tapped yet\""), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("never.png")));
}

TEST_F(ScriptedRun, AMistakeInTheScriptStopsItBeforeAnythingRuns) {
    auto r = Script("screenshot first.png\nfrobnicate\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("run.txt line 2 (frobnicate): unknown command \"frobnicate\""), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("first.png")));
}

TEST_F(ScriptedRun, UnknownStartSceneAndMissingScriptExitTwo) {
    auto scene = Script("quit\n", {"--start-scene", "Atlantis"});
    EXPECT_EQ(scene.status, 2);
    EXPECT_NE(scene.err.find("no scene named \"Atlantis\""), std::string::npos) << scene.err;

    auto missing = RunTankful({"--headless", "--prefs", dir.File("p.sqlite"), "--script", "nope.txt"}, dir.path());
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the script nope.txt"), std::string::npos) << missing.err;
}

TEST_F(ScriptedRun, DumpObjectsPrintsToStandardOutput) {
    auto r = Script("dump-objects\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTapButton\tui Image Button\t90 596 260 88\tyes\n"), std::string::npos) << r.out;
}

// A run that opens by setting its clock plays that moment from the start: the store's latest
// moment and the home screen's first daily-bonus showing are written at the script's date, never
// at the real one, whatever day the run happens on.
TEST_F(ScriptedRun, AnOpeningClockSetIsTheTimeTheStoreAndTheFirstSceneSee) {
    auto r = Script("clock set 2020-02-29T23:59:30\nframes 1\nquit\n", {"--start-scene", "Home"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto p = engine::Prefs::Open(dir.File("prefs.sqlite"));
    const int64_t set = engine::TickStamp::FromDateTime({2020, 2, 29, 23, 59, 30});
    auto latest = engine::TickStamp::Parse(p->GetString(Keys::kLatestMoment, ""));
    ASSERT_TRUE(latest);
    EXPECT_GE(static_cast<int64_t>(*latest), set);
    EXPECT_LT(static_cast<int64_t>(*latest), set + engine::TickStamp::kTicksPerSecond);
    const std::string shown = p->GetString(Keys::kDayCheckBonus, "");
    EXPECT_NE(shown.find("2020"), std::string::npos) << shown;
}
