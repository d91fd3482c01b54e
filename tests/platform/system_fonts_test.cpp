// Fonts are found as the desktop finds them: through fontconfig, in whatever folder its
// configuration names (here one that is none of the usual ones); with none at all the game says
// so and stops with status 2 instead of running without text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files.h"
#include "platform/sdl/SystemFonts.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// A fontconfig configuration naming only `fonts` (and a cache of its own beside it).
std::string Configure(const tk_test::TempDir& dir, const std::string& fonts) {
    const std::string conf = dir.File("fonts.conf");
    tk_test::WriteFile(conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                             "  <dir>" + fonts + "</dir>\n  <cachedir>" + dir.File("fc-cache") + "</cachedir>\n"
                             "</fontconfig>\n");
    return conf;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(SystemFonts, FontconfigFindsTheGamesFontsWhereverItsConfigurationSays) {
    if (!platform::HasFontconfig()) GTEST_SKIP() << "built without fontconfig";
    const std::string installed = engine::FindFont("quicksand", {"Quicksand-Medium.ttf", "Quicksand-Regular.ttf"});
    if (installed.empty()) GTEST_SKIP() << "no Quicksand on this machine to copy";
    tk_test::TempDir dir;
    // A user's own font folder, as a Flatpak or ~/.local/share/fonts would be: none of the usual ones.
    const std::string mine = dir.File("my fonts/nested");
    fs::create_directories(mine);
    fs::copy_file(installed, mine + "/" + fs::path(installed).filename().string());
    ScopedEnv conf("FONTCONFIG_FILE", Configure(dir, dir.File("my fonts")));
    EXPECT_EQ(platform::FontconfigFind({"Quicksand-Medium.ttf", "Quicksand-Regular.ttf"}),
              mine + "/" + fs::path(installed).filename().string());
    // Names are compared as fontconfig's files are named, whatever their case; an unknown name is none.
    EXPECT_EQ(platform::FontconfigFind({"quicksand-medium.TTF"}).empty(),
              fs::path(installed).filename() != "Quicksand-Medium.ttf");
    EXPECT_EQ(platform::FontconfigFind({"Comfortaa-Regular.ttf"}), "");
}

TEST(SystemFonts, WithNoFontAtAllTheGameSaysSoAndStops) {
    if (!platform::HasFontconfig()) GTEST_SKIP() << "built without fontconfig";
    tk_test::TempDir dir;
    fs::create_directories(dir.File("empty"));
    const std::string conf = Configure(dir, dir.File("empty"));
    tk_test::WriteFile(dir.File("quit.script"), "wait 0.1\nquit\n");
    auto r = tk_test::RunProgram("env", {"FONTCONFIG_FILE=" + conf, TANKFUL_BINARY, "--headless", "--prefs",
                                         dir.File("p.sqlite"), "--script", dir.File("quit.script")},
                                 dir.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("no font"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.File("p.sqlite")));
}

}  // namespace
