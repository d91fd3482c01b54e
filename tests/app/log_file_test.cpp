// What a game run leaves on the terminal and on disk: its log lines go to a file in the state
// folder (the last five runs kept) and reach the terminal only with --verbose; a window that
// cannot open says which display it tried and leaves no store or backup behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

TEST(GameLog, LinesGoToTheStateFolderAndToTheTerminalOnlyWithVerbose) {
    tk_test::TempDir dir;
    const std::string script = dir.File("quit.script"), store = dir.File("p.sqlite");
    tk_test::WriteFile(script, "wait 0.1\nquit\n");
    for (int run = 0; run < 6; ++run) {
        auto r = tk_test::RunTankful({"--headless", "--prefs", store, "--script", script}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.find("No audio device"), std::string::npos) << r.err;
    }
    const std::string log = dir.File("Tankful/tankful.log");
    EXPECT_NE(tk_test::ReadFileText(log).find("No audio device: the game runs silently"), std::string::npos);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(fs::exists(log + "." + std::to_string(i))) << i;
    EXPECT_FALSE(fs::exists(log + ".5")) << "only the last five runs are kept";

    auto verbose = tk_test::RunTankful({"--headless", "--verbose", "--prefs", store, "--script", script}, dir.path());
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("No audio device: the game runs silently"), std::string::npos) << verbose.err;
}

TEST(GameLog, AWindowThatCannotOpenNamesTheDisplayAndMakesNoStore) {
    tk_test::TempDir dir;
    const std::string store = dir.File("p.sqlite");
    auto r = tk_test::RunProgram("env", {"-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", "DISPLAY=:97531",
                                         TANKFUL_BINARY, "--prefs", store},
                                 dir.path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot start the window"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":97531"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line above"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(store));
    EXPECT_FALSE(fs::exists(dir.File("backups")));
}

}  // namespace
