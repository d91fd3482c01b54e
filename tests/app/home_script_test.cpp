// Scripts on the home screen: objects named by paths where names repeat (every tank entry has
// a "button"), the listing that prints those paths, and typing with a physical keyboard.
#include <gtest/gtest.h>

#include <sstream>

#include "app/SceneQuery.h"
#include "app/Script.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "home/TankManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/AllScenes.h"
#include "tests/support/harness.h"

namespace {

using app::ScriptRunner;

// A fresh store's first visit opens the daily bonus over the list.
const std::string kCloseBonus = "frames 1\ntap-object CloseBonusPanel\nwait 0.8\n";

// Brings up the Home scene with two saved tanks, A and B, which appear as AllTanksObj0 and
// AllTanksObj1. The scripts drive it by object name or path.
class HomeScript : public ::testing::Test {
protected:
    HomeScript() {
        // The prefs are written before StartIn, so the scene finds the tanks and the guide flags
        // already there when it comes up.
        h.prefs().SetInt(Keys::kTankCount, 2);
        h.prefs().SetString(Keys::TankNames(0), "A");
        h.prefs().SetString(Keys::TankNames(1), "B");
        h.prefs().SetInt(Keys::kTankGuide1, 1);
        // Past the first visit's ad choice and main guide, which cover the list.
        h.prefs().SetInt(Keys::kAdSettingFirst, 1);
        h.prefs().SetInt(Keys::kMainGuide, 1);
        scenes::RegisterAll(h.rt());
        scenes::StartIn(h.rt(), "Home");
    }
    // Parses and runs one script. Each call gets a new runner, but the scene, the clock and the
    // output stream belong to the fixture, so a second Run carries on where the first one stopped.
    // A script that does not parse fails the test and counts as Failed without running anything.
    ScriptRunner::Outcome Run(const std::string& text) {
        auto parsed = app::ParseScript(text);
        EXPECT_TRUE(parsed.script) << parsed.error;
        if (!parsed.script) return ScriptRunner::Outcome::Failed;
        ScriptRunner runner(h.rt(), platform, h.clock(), out);
        return runner.Run(*parsed.script, error);
    }
    tk_test::Harness h;
    platform::HeadlessPlatform platform;
    std::ostringstream out;
    std::string error;
};

TEST_F(HomeScript, APathNamesOneOfManyObjectsOfTheSameName) {
    // A path need not start at the root: AllTanksObj1/TankDisplayName begins at the entry, the
    // next one higher up at Canvas. In the confirm text the doubled backslash hands the script a
    // backslash and an n, since a real line break would end the command there.
    EXPECT_EQ(Run(kCloseBonus +
                  "expect-text AllTanksObj1/TankDisplayName B\n"
                  "expect-visible Canvas/AllTanksObj0/closeButton\n"
                  "tap-object AllTanksObj1/closeButton\n"
                  "expect-text deleteConfirmText Do you want to delete\\nB tank?\n"
                  "tap-object DeletePanel/CloseDeletePanel\n"
                  "expect-hidden DeletePanel\n"),
              ScriptRunner::Outcome::Finished)
        << error;
}

TEST_F(HomeScript, APathThatLeadsNowhereSaysSo) {
    // Only two tanks are saved, so there is no entry with index 7. The message must repeat the
    // path as the script wrote it.
    EXPECT_EQ(Run("frames 1\ntap-object AllTanksObj7/closeButton\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("there is no object at \"AllTanksObj7/closeButton\""), std::string::npos) << error;
    // The names must stand in the order of the tree, top first.
    EXPECT_EQ(Run("expect-visible closeButton/AllTanksObj0\n"), ScriptRunner::Outcome::Failed);
}

TEST_F(HomeScript, TheListingPrintsAPathWhereANameRepeats) {
    EXPECT_EQ(Run("frames 1\ndump-objects\n"), ScriptRunner::Outcome::Finished) << error;
    const std::string d = out.str();
    // The newline in front ties the match to the start of a line, so the printed path must be
    // exactly this one and not the tail of a longer one. HomeTitle is printed without a parent
    // because no other object shares its name.
    EXPECT_NE(d.find("\nAllTanksObj0/button\tui Image Button\t"), std::string::npos) << d;
    EXPECT_NE(d.find("\nAllTanksObj1/button\tui Image Button\t"), std::string::npos) << d;
    EXPECT_NE(d.find("\nAddEntry/button\t"), std::string::npos) << d;
    EXPECT_NE(d.find("\nHomeTitle\tui Text ScreenAnchor\t"), std::string::npos) << d;
    // Every path printed finds its object again.
    std::istringstream lines(d);
    std::string header;
    // Drops the heading line, which names no object and would fail the lookup below.
    std::getline(lines, header);
    for (std::string line; std::getline(lines, line);) {
        const std::string path = line.substr(0, line.find('\t'));
        engine::GameObject* o = app::FindVisible(h.rt(), path);
        ASSERT_NE(o, nullptr) << path;
        // Checks the way back as well: the object found by a path must print that same path, so
        // two objects cannot share one.
        EXPECT_EQ(app::PathOf(h.rt(), *o), path);
    }
}

TEST_F(HomeScript, TypeSendsThePhysicalKeysToTheKeyboard) {
    EXPECT_EQ(Run(kCloseBonus +
                  "tap-object AddEntry\n"
                  "tap-object fishTankInputName\n"
                  "type \"Co ral\"\n"
                  "expect-text fishTankInputName Co ral\n"
                  "key backspace\n"
                  "key backspace\n"
                  "key backspace\n"
                  "key enter\n"
                  "wait 0.1\n"
                  "expect-hidden AddPanel\n"
                  "expect-visible AllTanksObj2/TankDisplayName\n"),
              ScriptRunner::Outcome::Finished)
        << error;
    // "Co ral" less three characters for the three backspaces leaves "Co ". The new tank is the
    // third, hence index 2.
    EXPECT_EQ(h.prefs().GetString(Keys::TankNames(2), ""), "Co ") << "typed as is, the trailing space too";
}

// Only the parser runs here, with no scene, so these lines are refused before a script could have
// changed anything.
TEST(HomeScriptReading, TheNewCommandsAreCheckedBeforeTheRun) {
    EXPECT_TRUE(app::ParseScript("key enter\nkey backspace\nkey back\ntype Reef\n").script);
    for (const char* bad : {"key escape", "type", "type \"\"", "key"}) {
        auto r = app::ParseScript(bad);
        EXPECT_FALSE(r.script) << bad;
    }
}

}  // namespace
