// The screens' settings files of content: a file that cannot be used leaves the screen on its
// defaults with one line saying so, and a value of the wrong kind is named and its default kept.
#include <gtest/gtest.h>

#include <functional>

#include "engine/log.h"
#include "scenes/ConsentSetup.h"
#include "scenes/HomeHubPanels.h"
#include "scenes/HomeScene.h"
#include "scenes/TankScene.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {

// One way a settings file can be unusable, and what must come of it. The load function both runs a
// screen's loader on the path and checks that a default survived, so the test body needs to know
// nothing of the screen. The name becomes the end of the test's name, so it must be unique and
// hold letters and digits only.
struct UnusableFile {
    const char* name;
    std::function<void(const std::string&)> load;
    const char* content;  // nullptr: no file at all
    std::string line;     // after "<file>: "; a "*" stands for the parser's own words
};

class UnusableSettings : public testing::TestWithParam<UnusableFile> {};

// With a null content the file is never written, so the loader meets a path in a fresh folder
// where nothing stands. The log is captured only once the file is in place, so the one line
// counted is the loader's.
TEST_P(UnusableSettings, LogOneLineAndKeepTheDefaults) {
    const UnusableFile& c = GetParam();
    tk_test::TempDir dir;
    const std::string file = dir.File("settings.json");
    if (c.content) tk_test::WriteFile(file, c.content);
    engine::Log::Capture log;
    c.load(file);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& got = log.Lines()[0];
    const std::string want = file + ": " + c.line;
    // Without a star the whole line must match. With one, only the text before and after it is
    // compared, so the JSON parser may word its complaint as it likes.
    const size_t star = want.find('*');
    if (star == std::string::npos) {
        EXPECT_EQ(got, want);
    } else {
        EXPECT_EQ(got.substr(0, star), want.substr(0, star)) << got;
        // The star itself stands for any number of characters, even none, hence the minus 1.
        // Stopping here also keeps the subtraction below from wrapping round when the line is
        // shorter than the expected ending.
        ASSERT_GE(got.size(), want.size() - 1) << got;
        EXPECT_EQ(got.substr(got.size() - (want.size() - star - 1)), want.substr(star + 1)) << got;
    }
}

// Each loader hands back settings even when it fails, so the check is on a field that the file
// would have filled or, for the consent panel, on its built-in title.
const auto kHome = [](const std::string& f) { EXPECT_TRUE(scenes::HomeSettings::Load(f).texts.empty()); };
const auto kTank = [](const std::string& f) { EXPECT_TRUE(scenes::TankScreenSettings::Load(f).texts.empty()); };
const auto kHub = [](const std::string& f) { EXPECT_TRUE(scenes::HomeHubSettings::Load(f).guide.empty()); };
const auto kConsent = [](const std::string& f) { EXPECT_EQ(scenes::ConsentSettings::Load(f).title, "Your ad choice"); };

// The home and tank screens tell a missing file, bad JSON and a wrong top-level value apart; the
// hub and the consent panel say the same line whatever the cause. "[1, 2]" and "7" are valid JSON,
// so only the check for an object can refuse them.
INSTANTIATE_TEST_SUITE_P(
    Screens, UnusableSettings,
    testing::Values(
        UnusableFile{"HomeMissing", kHome, nullptr, "cannot be read; the home screen uses its default settings"},
        UnusableFile{"HomeBadJson", kHome, "{\"texts\": ", "is not valid JSON (*); the home screen uses its default settings"},
        UnusableFile{"HomeNotAnObject", kHome, "[1, 2]", "must hold one object; the home screen uses its default settings"},
        UnusableFile{"TankMissing", kTank, nullptr, "cannot be read; the tank screen uses its default settings"},
        UnusableFile{"TankBadJson", kTank, "{,}", "is not valid JSON (*); the tank screen uses its default settings"},
        UnusableFile{"TankNotAnObject", kTank, "\"texts\"", "must hold one object; the tank screen uses its default settings"},
        UnusableFile{"HubMissing", kHub, nullptr, "cannot be read; the home screen uses its default texts and has no guide"},
        UnusableFile{"HubBadJson", kHub, "{", "cannot be read; the home screen uses its default texts and has no guide"},
        UnusableFile{"HubNotAnObject", kHub, "[]", "cannot be read; the home screen uses its default texts and has no guide"},
        UnusableFile{"ConsentBadJson", kConsent, "nope", "cannot be read; the consent panel uses its default texts"},
        UnusableFile{"ConsentNotAnObject", kConsent, "7", "cannot be read; the consent panel uses its default texts"}),
    [](const testing::TestParamInfo<UnusableFile>& i) { return std::string(i.param.name); });

TEST(ScreenSettings, TextsOfTheWrongKindAreNamedAndTheirDefaultsKept) {
    tk_test::TempDir dir;
    const std::string home = dir.File("home.json"), tank = dir.File("tank.json"), consent = dir.File("consent.json");
    tk_test::WriteFile(home, R"({"rateUsUrl": "", "texts": {"guideOk": "OK!", "deleteYes": 3}})");
    tk_test::WriteFile(tank, R"({"texts": ["Feed"]})");
    tk_test::WriteFile(consent, R"({"title": 5, "accept": "Yes please"})");
    engine::Log::Capture log;

    const auto h = scenes::HomeSettings::Load(home);
    EXPECT_EQ(h.Text("guideOk"), "OK!");
    EXPECT_EQ(h.Text("deleteYes"), "Delete");
    // A key that neither the file nor the defaults know comes back as its own name, and this
    // lookup, not the loading, logs the third line expected below.
    EXPECT_EQ(h.Text("noSuchText"), "noSuchText");
    EXPECT_EQ(h.rateUsUrl, scenes::HomeSettings{}.rateUsUrl);
    // A list in place of the object loses all of the file's texts at once, so this one comes from
    // the defaults.
    EXPECT_EQ(scenes::TankScreenSettings::Load(tank).Text("feedInfo"), "Tap the water to drop food");
    const auto c = scenes::ConsentSettings::Load(consent);
    EXPECT_EQ(c.title, "Your ad choice");
    EXPECT_EQ(c.accept, "Yes please");

    // The order matters: two lines from loading the home file, one from the lookup, then one each
    // from the tank and consent files. Good values beside the bad ones, such as "OK!", log
    // nothing.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               home + ": \"rateUsUrl\" must be an address; its default is used",
                               home + ": \"texts.deleteYes\" must be a text; its default is used",
                               "No text \"noSuchText\" in home.json: its key is shown",
                               tank + ": \"texts\" must be an object of texts; its default is used",
                               consent + ": \"title\" must be a text; its default is used",
                           }));
}

}  // namespace
