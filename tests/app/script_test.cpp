// Scripts: reading (every mistake named with its line before anything runs), the clock formats,
// and the runner driving the demo scene through the same input seam as the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneQuery.h"
#include "app/Script.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/AllScenes.h"
#include "scenes/DemoScene.h"
#include "tests/support/harness.h"

using app::ParseScript;
using app::ScriptRunner;
using app::FormatScriptError;
using app::kMaxScriptBytes;
using app::ReadScriptFile;
using app::ShownLine;

// ---- reading

TEST(ScriptReading, CommentsBlankLinesAndRestOfLine) {
    auto r = ParseScript(
        "# a whole-line comment\n"
        "\n"
        "   frames 3   # after a command\r\n"
        "expect-text TapLabel Tapped 1 time  \n"
        "expect-text TitleLabel <b>Tankful</b> <color=#FFFF00>demo</color>\n"
        "tap-object Main Camera\n");
    ASSERT_TRUE(r.script) << r.error;
    const auto& c = r.script->commands;
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].text, "frames 3");
    EXPECT_EQ(c[1].rest, "TapLabel Tapped 1 time");
    // A # inside a word (a colour) is text, not a comment.
    EXPECT_EQ(c[2].rest, "TitleLabel <b>Tankful</b> <color=#FFFF00>demo</color>");
    EXPECT_EQ(c[3].rest, "Main Camera");
}

// Each bad line is placed third, after a good command and a comment, so a right line number shows
// that both were counted. The good quit after it must not rescue the script: one mistake leaves no
// script at all.
TEST(ScriptReading, MistakesNameTheirLine) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // Some cases are only just wrong: 1300 is past a 1280 wide screen, February has no 30th, and a
    // space in place of the T splits the date into two arguments, which gives the usage message
    // instead of the date format.
    const Case cases[] = {
        {"jump 3", "unknown command \"jump\""},
        {"wait", "wait needs SECONDS"},
        {"wait -1", "0 or more"},
        {"wait soon", "0 or more"},
        {"frames 1.5", "whole number"},
        {"frames", "frames needs N"},
        {"tap 10", "needs X Y"},
        {"tap 10 y", "two numbers"},
        {"tap 1300 10", "off the 1280 x 720 screen"},
        {"press 10 -1", "off the 1280 x 720 screen"},
        {"release now", "takes no argument"},
        {"key home", "key back"},
        {"clock 5h", "clock needs +D or -D"},
        {"clock +5y", "clock needs +D or -D"},
        {"clock +-5h", "clock needs +D or -D"},
        {"clock set 2026-02-30T10:00:00", "YYYY-MM-DDTHH:MM:SS"},
        {"clock set 2026-12-23 10:00:00", "clock needs"},
        {"screenshot shot.jpg", "must end in .png"},
        {"screenshot", "needs a FILE.png"},
        {"tap-object", "needs an object name"},
        {"expect-text", "needs NAME and TEXT"},
        {"expect-text \"Main Camera x", "in quotes"},
        {"scene", "needs a scene name"},
    };
    for (const Case& c : cases) {
        auto r = ParseScript(std::string("frames 1\n# note\n") + c.line + "\nquit\n");
        EXPECT_FALSE(r.script) << c.line;
        EXPECT_EQ(r.errorLine, 3) << c.line;
        EXPECT_EQ(r.errorText, c.line);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.line << " -> " << r.error;
    }
    EXPECT_EQ(app::FormatScriptError("s.txt", 3, "jump 3", "unknown command \"jump\""),
              "s.txt line 3 (jump 3): unknown command \"jump\"");
}

TEST(ScriptReading, Durations) {
    struct Case {
        const char* text;
        double seconds;  // < 0: refused
    };
    // The number is followed directly by one lower-case unit: 1.5h is 1.5 x 3600 = 5400, and .5m
    // is 30. An exponent is read too, so 1e3s is 1000. A missing number or unit, a space, a minus
    // sign, a doubled unit and a capital are refused.
    const Case cases[] = {
        {"90s", 90},     {"30m", 1800},   {"5h", 18000}, {"2d", 172800}, {"1.5h", 5400},
        {"0s", 0},       {".5m", 30},     {"h", -1},     {"5", -1},      {"5 h", -1},
        {"-5h", -1},     {"5hh", -1},     {"1e3s", 1000}, {"5H", -1},    {"", -1},
    };
    for (const Case& c : cases) {
        auto d = app::ParseDuration(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(d) << c.text;
        } else {
            ASSERT_TRUE(d) << c.text;
            EXPECT_DOUBLE_EQ(*d, c.seconds) << c.text;
        }
    }
}

TEST(ScriptReading, ClockSetNeedsARealDate) {
    auto ok = app::ParseClockSet("2028-02-29T23:59:59");  // a leap day
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, (engine::DateTime{2028, 2, 29, 23, 59, 59}));
    // Refused in turn: 29 February in a common year, 31 April, month 13, hour 24, no seconds, a
    // sign in the year, a zone letter at the end, a one-digit month. +026 has the right width, so
    // counting characters is not enough.
    for (const char* bad : {"2027-02-29T10:00:00", "2026-04-31T10:00:00", "2026-13-01T00:00:00",
                            "2026-12-23T24:00:00", "2026-12-23T10:00", "+026-12-23T10:00:00",
                            "2026-12-23T10:00:00Z", "2026-1-23T10:00:00"})
        EXPECT_FALSE(app::ParseClockSet(bad)) << bad;
}

TEST(ScriptReading, TextEscapes) {
    EXPECT_EQ(app::UnescapeText("Available\\n50%"), "Available\n50%");
    // Past the C++ escapes, the function gets two backslashes and an n. The pair becomes one
    // backslash and the n stays a letter, so the text must be read left to right. A backslash
    // before # gives a plain #, and a lone one at the end is kept.
    EXPECT_EQ(app::UnescapeText("a\\\\n \\# b\\"), "a\\n # b\\");
}

// ---- running against the demo scene

namespace {

// The scene lives for the whole test, while each Run makes a new runner. Taps, clock changes and
// inactive objects therefore carry over from one script to the next, but the frame count starts
// again from zero.
class DemoScript : public ::testing::Test {
protected:
    DemoScript() {
        scenes::RegisterAll(h.rt());
        h.rt().LoadScene("Demo");
    }
    // Runs a script; returns the outcome, the error in `error`.
    ScriptRunner::Outcome Run(const std::string& text) {
        auto parsed = ParseScript(text);
        // A script that does not parse is recorded as a test failure as well as returned as
        // Failed, so a test that expects Failed cannot pass because of a typing mistake.
        EXPECT_TRUE(parsed.script) << parsed.error;
        if (!parsed.script) return ScriptRunner::Outcome::Failed;
        ScriptRunner runner(h.rt(), platform, h.clock(), out);
        auto outcome = runner.Run(*parsed.script, error);
        frames = runner.framesRun();
        return outcome;
    }
    std::string TextOf(const std::string& name) {
        return h.rt().FindObject(name)->GetComponent<engine::Text>()->text;
    }

    tk_test::Harness h;
    platform::HeadlessPlatform platform;
    std::ostringstream out;
    std::string error;
    int frames = 0;
};

}  // namespace

// The second tap is aimed at TapButtonText and must press the button as well, taking the label
// from 1 time to 2 times. The expectations run no frames of their own, which leaves 2 taps x 2
// frames = 4.
TEST_F(DemoScript, TapObjectPressesTheButtonAndExpectTextReadsTheLabel) {
    EXPECT_EQ(Run("expect-text TapLabel Not tapped yet\n"
                  "tap-object TapButton\n"
                  "expect-text TapLabel Tapped 1 time\n"
                  "tap-object \"TapButtonText\"\n"
                  "expect-text TapLabel Tapped 2 times\n"),
              ScriptRunner::Outcome::Finished)
        << error;
    EXPECT_EQ(frames, 4);  // each tap: the press frame and the release frame
}

TEST_F(DemoScript, AFailedExpectationStopsAtItsLine) {
    EXPECT_EQ(Run("frames 2\n"
                  "expect-text TapLabel Tapped 9 times\n"
                  "frames 100\n"),
              ScriptRunner::Outcome::Failed);
    EXPECT_EQ(frames, 2);
    // rfind with position 0 matches at the very start or not at all, so this checks how the
    // message begins.
    EXPECT_EQ(error.rfind("line 2 (expect-text TapLabel Tapped 9 times): ", 0), 0u) << error;
    EXPECT_NE(error.find("reads \"Not tapped yet\""), std::string::npos) << error;
}

TEST_F(DemoScript, MissingAndHiddenObjects) {
    h.rt().FindObject("SliderLabel")->SetActive(false);
    struct Case {
        const char* line;
        const char* reason;
    };
    // These lines pass ParseScript and fail because of the state they meet when they run. In
    // expect-text the name ends at the first space unless it is quoted, so Main Camera without
    // quotes looks for an object called Main.
    const Case cases[] = {
        {"tap-object Nothing", "no object named \"Nothing\""},
        {"tap-object SliderLabel", "\"SliderLabel\" is inactive"},
        {"expect-visible SliderLabel", "is inactive"},
        {"expect-hidden TapButton", "it is active"},
        {"expect-text SliderLabel Value: 0.50", "is inactive"},
        {"expect-text \"Main Camera\" x", "\"Main Camera\" has no text label"},
        {"expect-text Main Camera", "no object named \"Main\""},
        {"scene Nowhere", "no scene named \"Nowhere\""},
        {"release", "not pressed"},
        {"drag 10 10", "needs a pressed pointer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string(c.line) + "\n"), ScriptRunner::Outcome::Failed) << c.line;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    }
    // expect-hidden accepts an inactive object and also a name that does not exist, whereas
    // tap-object fails on both.
    EXPECT_EQ(Run("expect-hidden SliderLabel\nexpect-hidden Nothing\nexpect-visible TapButton\n"),
              ScriptRunner::Outcome::Finished)
        << error;
}

TEST_F(DemoScript, DragMovesTheSliderInStepsAndItsLabelFollows) {
    auto* slider = h.rt().FindObject("Slider")->GetComponent<engine::Slider>();
    engine::Rect2 r = *app::ScreenRectOf(h.rt(), slider->gameObject());
    const float y = (r.min.y + r.max.y) / 2;
    std::ostringstream s;
    // The left edge gives 0.00 and the right edge 1.00. The label is read before the release, so
    // the value must follow the pointer while it is still down.
    s << "press " << r.min.x << ' ' << y << "\n"
      << "expect-text SliderLabel Value: 0.00\n"
      << "drag " << r.max.x << ' ' << y << "\n"
      << "expect-text SliderLabel Value: 1.00\n"
      << "release\n";
    EXPECT_EQ(Run(s.str()), ScriptRunner::Outcome::Finished) << error;
    EXPECT_EQ(frames, 1 + ScriptRunner::kDragFrames + 1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_FALSE(h.rt().input.pointerHeld);
}

TEST_F(DemoScript, WaitCountsGameTimeAndTheVirtualClockMovesWithTheFrames) {
    const int64_t start = h.clock().NowTicks();
    EXPECT_EQ(Run("wait 1\n"), ScriptRunner::Outcome::Finished) << error;
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(h.clock().NowTicks() - start, engine::TickStamp::kTicksPerSecond);

    // At full speed a frame is 1/60 s of game time; at half speed it adds 1/120 s, so the same
    // wait takes 120 frames.
    h.rt().time.timeScale = 0.5f;
    EXPECT_EQ(Run("wait 1\n"), ScriptRunner::Outcome::Finished) << error;
    EXPECT_EQ(frames, 120);

    // 08:00 plus 1.5 h less 30 min is 09:00, and 6 frames add 6/60 = 0.1 s. The time scale is
    // still 0.5 here, so the clock moves with the frames and not with the slowed game time, which
    // would give 0.05 s.
    EXPECT_EQ(Run("clock set 2027-01-01T08:00:00\nclock +1.5h\nclock -30m\nframes 6\n"),
              ScriptRunner::Outcome::Finished)
        << error;
    EXPECT_EQ(h.clock().NowTicks(), engine::TickStamp::FromDateTime({2027, 1, 1, 9, 0, 0}) +
                                        engine::TickStamp::kTicksPerSecond / 10);
}

TEST_F(DemoScript, APausedGameDoesNotHangAWait) {
    // With a scale of 0 no number of frames would complete the wait, so the runner has to notice
    // that game time stands still and fail.
    h.rt().time.timeScale = 0;
    EXPECT_EQ(Run("wait 1\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("game time has not moved"), std::string::npos) << error;
}

TEST_F(DemoScript, QuitEndsTheRunAndTheGameCanAskToo) {
    EXPECT_EQ(Run("frames 1\nquit\nframes 50\n"), ScriptRunner::Outcome::Quit);
    EXPECT_EQ(frames, 1);
    // The flag is set before the run; one frame still runs, then the run ends as Quit, and the
    // wrong expectation after it is not reached.
    h.rt().quitRequested = true;
    EXPECT_EQ(Run("frames 50\nexpect-text TapLabel wrong\n"), ScriptRunner::Outcome::Quit);
    EXPECT_EQ(frames, 1);
}

TEST_F(DemoScript, DumpObjectsListsWhatIsOnScreen) {
    h.rt().FindObject("TapLabel")->SetActive(false);
    EXPECT_EQ(Run("dump-objects\n"), ScriptRunner::Outcome::Finished) << error;
    const std::string d = out.str();
    EXPECT_EQ(d.rfind("# objects of scene Demo", 0), 0u) << d;
    // Tabs separate the name, the kind with its components, the rectangle as x y width height, and
    // a yes or no. The leading line break ties the match to the start of a line, so the name is
    // not found at the end of a longer one.
    EXPECT_NE(d.find("\nTapButton\tui Image Button\t90 596 260 88\tyes\n"), std::string::npos) << d;
    EXPECT_NE(d.find("\nTitleLabel\tui Text\t"), std::string::npos) << d;
    EXPECT_NE(d.find("\nFish0\tsprite SpriteRenderer scenes::DemoSwimmer\t"), std::string::npos) << d;
    EXPECT_NE(d.find("\nMain Camera\tobject Camera\t-\tno\n"), std::string::npos) << d;
    EXPECT_EQ(d.find("TapLabel"), std::string::npos) << d;
}

TEST(ScriptPlugins, ARegisteredCommandIsAcceptedAndCanFail) {
    EXPECT_FALSE(ParseScript("weather rain\n").script);
    std::vector<std::vector<std::string>> calls;
    app::RegisterScriptCommand("weather", [&](ScriptRunner& r, const std::vector<std::string>& args) {
        calls.push_back(args);
        if (args.empty()) throw app::ScriptError("weather needs a kind");
        r.Frames(2);
    });
    tk_test::Harness h;
    platform::HeadlessPlatform platform;
    std::ostringstream out;
    // ParseScript accepts weather without arguments; the command checks them itself when it runs,
    // after the first call has run its 2 frames.
    auto parsed = ParseScript("weather rain hard\nweather\n");
    ASSERT_TRUE(parsed.script) << parsed.error;
    ScriptRunner runner(h.rt(), platform, h.clock(), out);
    std::string error;
    EXPECT_EQ(runner.Run(*parsed.script, error), ScriptRunner::Outcome::Failed);
    EXPECT_EQ(runner.framesRun(), 2);
    EXPECT_EQ(error, "line 2 (weather): weather needs a kind");
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"rain", "hard"}, {}}));

    // A store that fails under a command is not a script failure: the game must end with the
    // store's own status, so it goes through.
    app::RegisterScriptCommand("break-store", [](ScriptRunner&, const std::vector<std::string>&) {
        throw engine::PrefsError("Prefs: cannot write /x/prefs.sqlite: disk full");
    });
    auto breaking = ParseScript("break-store\n");
    ASSERT_TRUE(breaking.script);
    // The runner turns a ScriptError into Failed, but lets this type out of Run.
    EXPECT_THROW(runner.Run(*breaking.script, error), engine::PrefsError);
}

// ---- script files and their limits

TEST(ScriptFile, FoldersAndScriptsOverOneMegabyteAreRefusedAByteOrderMarkIsSkipped) {
    tk_test::TempDir dir;
    std::string why;
    EXPECT_FALSE(ReadScriptFile(dir.path(), why));
    EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
    EXPECT_FALSE(ReadScriptFile(dir.File("missing.txt"), why));
    EXPECT_NE(why.find("cannot read"), std::string::npos) << why;

    const std::string big = dir.File("big.txt");
    // Nothing but line breaks, one byte over the limit: the size decides, not the content.
    std::ofstream(big) << std::string(kMaxScriptBytes + 1, '\n');
    EXPECT_FALSE(ReadScriptFile(big, why));
    EXPECT_NE(why.find("1 MB"), std::string::npos) << why;
    std::filesystem::resize_file(big, kMaxScriptBytes);
    EXPECT_TRUE(ReadScriptFile(big, why)) << "exactly the limit is a script";

    const std::string marked = dir.File("marked.txt");
    // The literal is split because a hex escape takes as many hex digits as follow: joined, the f
    // of frames would be read as part of it.
    std::ofstream(marked) << "\xEF\xBB\xBF" "frames 2\nquit\n";
    auto text = ReadScriptFile(marked, why);
    ASSERT_TRUE(text);
    auto parsed = ParseScript(*text);
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->commands.front().name, "frames");
}

TEST(ScriptFile, ALongLineIsQuotedShortened) {
    const std::string line = "tap-object " + std::string(300, 'x') + "\xC3\xA9" + std::string(300, 'y');
    auto parsed = ParseScript("wiggle " + line + "\n");
    ASSERT_FALSE(parsed.script);
    const std::string message = FormatScriptError("s.txt", parsed.errorLine, parsed.errorText, parsed.error);
    EXPECT_LT(message.size(), 200u) << message;
    EXPECT_NE(message.find("...)"), std::string::npos) << message;
    // The two-byte character fills bytes 77 and 78 of 98. A cut between them would leave broken
    // UTF-8, so the cut falls back to 76 bytes plus the dots.
    EXPECT_EQ(ShownLine(std::string(76, 'a') + "\xC3\xA9" + std::string(20, 'b')), std::string(76, 'a') + "...")
        << "never half a character";
}

TEST_F(DemoScript, AClockThatWouldLeaveTheCalendarSaysWhichWay) {
    EXPECT_EQ(Run("clock +3e11s\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("past the year 9999"), std::string::npos) << error;
    EXPECT_EQ(Run("clock set 9999-12-30T00:00:00\nclock +1d\nclock +1d\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find("past the year 9999"), std::string::npos) << error;
    // The clock is put back to 2026 first because the run before left it at the end of 9999. From
    // there 3e11 s, about 9,500 years, would lead back to roughly the year 493, a valid date, and
    // nothing would fail.
    EXPECT_EQ(Run("clock set 2026-12-23T12:00:00\nclock -3e11s\n"), ScriptRunner::Outcome::Failed);
    EXPECT_NE(error.find("before the year 1"), std::string::npos) << error;
}
