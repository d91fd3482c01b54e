// The command line: every form the usage names, and the mistakes that must be refused instead of
// being half understood.
#include <gtest/gtest.h>

#include "app/Args.h"

using app::Args;
using app::ParseArgs;

namespace {

// Cuts at spaces and drops empty pieces, so doubled or trailing spaces add no word and an empty
// string gives an empty list. There is no quoting: a word that is empty or holds a space has to be
// passed to ParseArgs as a list instead.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find(' ', i);
        // With no space left the word runs to the end of the string; i then becomes size + 1,
        // which ends the loop.
        if (j == std::string::npos) j = s.size();
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

}  // namespace

TEST(CommandLine, GameRunTakesEveryOptionInAnyOrder) {
    auto r = ParseArgs(Split("--script s.txt --headless --seed 42 --start-scene Demo --prefs p.sqlite"));
    // ASSERT rather than EXPECT, because the next lines read through args, which is empty when
    // parsing is refused; the error text then shows why.
    ASSERT_TRUE(r.args) << r.error;
    const Args& a = *r.args;
    EXPECT_EQ(a.mode, Args::Mode::Game);
    // The fallback given to value_or differs from the expected value, so an option that was
    // dropped fails the comparison instead of being read while unset.
    EXPECT_EQ(a.scriptFile.value_or(""), "s.txt");
    EXPECT_TRUE(a.headless);
    EXPECT_EQ(a.seed.value_or(0), 42u);
    EXPECT_EQ(a.startScene.value_or(""), "Demo");
    EXPECT_EQ(a.prefsFile.value_or(""), "p.sqlite");

    auto sized = ParseArgs(Split("--headless --window 2400x1080"));
    ASSERT_TRUE(sized.args) << sized.error;
    EXPECT_EQ(sized.args->windowWidth.value_or(0), 2400);
    EXPECT_EQ(sized.args->windowHeight.value_or(0), 1080);

    // No words at all is a valid command line: a game run with nothing set.
    auto bare = ParseArgs({});
    ASSERT_TRUE(bare.args);
    EXPECT_EQ(bare.args->mode, Args::Mode::Game);
    EXPECT_FALSE(bare.args->headless);
    // Tests whether each option was given, not its value, so a seed of 0 would count as set here.
    EXPECT_FALSE(bare.args->seed || bare.args->prefsFile || bare.args->scriptFile || bare.args->startScene);
}

TEST(CommandLine, PrefsCommands) {
    auto dump = ParseArgs(Split("prefs dump --prefs p.sqlite"));
    ASSERT_TRUE(dump.args) << dump.error;
    EXPECT_EQ(dump.args->mode, Args::Mode::PrefsDump);
    EXPECT_EQ(dump.args->prefsFile.value_or(""), "p.sqlite");

    // The option stands before the command here and after it in the dump case above; both orders
    // must parse.
    auto get = ParseArgs(Split("--prefs p.sqlite prefs get COINS"));
    ASSERT_TRUE(get.args) << get.error;
    EXPECT_EQ(get.args->mode, Args::Mode::PrefsGet);
    EXPECT_EQ(get.args->key, "COINS");

    // A negative number is a value, not an option.
    auto set = ParseArgs(Split("prefs set COINS int -5"));
    ASSERT_TRUE(set.args) << set.error;
    EXPECT_EQ(set.args->mode, Args::Mode::PrefsSet);
    EXPECT_EQ(set.args->key, "COINS");
    EXPECT_EQ(set.args->type, "int");
    EXPECT_EQ(set.args->value, "-5");

    // After "--" even a word that looks like an option is the value.
    auto dashes = ParseArgs({"prefs", "set", "NAME", "string", "--prefs", "p.sqlite", "--", "--odd"});
    ASSERT_TRUE(dashes.args) << dashes.error;
    EXPECT_EQ(dashes.args->value, "--odd");
    EXPECT_EQ(dashes.args->prefsFile.value_or(""), "p.sqlite");
}

TEST(CommandLine, StoreAndPhotoCommands) {
    auto photo = ParseArgs(Split("photo --tank Reef --out reef.png --window 1600x900 --prefs p.sqlite"));
    ASSERT_TRUE(photo.args) << photo.error;
    EXPECT_EQ(photo.args->mode, Args::Mode::Photo);
    EXPECT_EQ(photo.args->tank, "Reef");
    EXPECT_EQ(photo.args->file, "reef.png");
    EXPECT_EQ(photo.args->windowWidth.value_or(0), 1600);
    for (const auto& [line, mode] : {std::pair{"backup b.sqlite", Args::Mode::Backup},
                                     std::pair{"restore b.sqlite", Args::Mode::Restore},
                                     std::pair{"prefs export e.json", Args::Mode::PrefsExport},
                                     std::pair{"prefs import e.json", Args::Mode::PrefsImport}}) {
        // These four commands take their file as a bare word, yet it lands in the same `file`
        // field that photo fills from --out.
        auto r = ParseArgs(Split(line));
        ASSERT_TRUE(r.args) << line << ": " << r.error;
        EXPECT_EQ(r.args->mode, mode) << line;
        EXPECT_NE(r.args->file, "") << line;
    }
    auto calm = ParseArgs(Split("--start-scene Tank --calm"));
    ASSERT_TRUE(calm.args) << calm.error;
    EXPECT_TRUE(calm.args->calm);
}

TEST(CommandLine, MistakesAreRefusedWithAReason) {
    struct Case {
        const char* line;
        const char* reason;  // a part of the message
    };
    // Each reason is only a fragment of the message, so the wording around it may change freely.
    // Rows worth keeping: `--prefs --headless` must not take the second option as a file name, and
    // the seed of twenty nines is all digits but exceeds the largest 64-bit number,
    // 18446744073709551615, so it must be refused rather than wrapped.
    const Case cases[] = {
        {"--bogus", "unknown option --bogus"},
        {"--prefs", "--prefs needs a file name"},
        {"--prefs --headless", "--prefs needs a file name"},
        {"--seed", "--seed needs a number"},
        {"--seed -3", "whole number"},
        {"--seed 12ab", "whole number"},
        {"--seed 99999999999999999999", "whole number"},
        {"--start-scene", "--start-scene needs a scene name"},
        {"--script", "--script needs a file name"},
        {"--window", "--window needs a size WxH"},
        {"--window 2400", "such as 2400x1080, not \"2400\""},
        {"--window 0x720", "from 1 to 16384"},
        {"--window 1280x-720", "from 1 to 16384"},
        {"--window 99999x720", "from 1 to 16384"},
        {"prefs dump --window 800x600", "no option but --prefs"},
        {"play", "unexpected argument \"play\""},
        {"prefs", "prefs needs a command"},
        {"prefs list", "unknown prefs command \"list\""},
        {"prefs dump extra", "takes no argument"},
        {"prefs get", "exactly one KEY"},
        {"prefs get A B", "exactly one KEY"},
        {"prefs set COINS int", "needs KEY, a type"},
        {"prefs set COINS double 1", "int, float or string"},
        {"prefs get COINS --headless", "no option but --prefs"},
        {"prefs dump --seed 1", "no option but --prefs"},
        {"prefs export", "exactly one FILE.json"},
        {"backup", "backup needs exactly one FILE"},
        {"restore a b", "restore needs exactly one FILE"},
        {"restore a --headless", "no option but --prefs"},
        {"photo --tank Reef", "needs --tank NAME and --out FILE.png"},
        {"photo --tank Reef --out x.png --calm", "photo takes no option but"},
        {"--tank Reef", "--tank and --out belong to the photo command"},
    };
    for (const Case& c : cases) {
        auto r = ParseArgs(Split(c.line));
        // EXPECT lets the loop go on, so one run reports every row that fails, each labelled with
        // its command line.
        EXPECT_FALSE(r.args) << c.line;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.line << " -> " << r.error;
    }
}

TEST(CommandLine, HelpIsNotAnError) {
    for (const char* w : {"-h", "--help"}) {
        auto r = ParseArgs({w});
        // Help comes back as filled args with its own mode, so a caller can tell it from a
        // refusal, which leaves args empty.
        ASSERT_TRUE(r.args);
        EXPECT_EQ(r.args->mode, Args::Mode::Help);
    }
    EXPECT_NE(app::UsageText().find("prefs set KEY int|float|string VALUE"), std::string::npos);
}

// The help's tables and the parser name the same options: one the help names is not refused as
// unknown (each with a value where it takes one), and one it does not name is.
TEST(CommandLine, EveryOptionTheHelpNamesIsParsed) {
    for (const app::UsageOption& o : app::CommandLine().options) {
        // Only the last spelling is tried. A name without a space works too: rfind gives npos, and
        // npos + 1 wraps to 0, so substr keeps the whole name.
        const std::string name = o.name.substr(o.name.rfind(' ') + 1);  // "-h, --help" -> "--help"
        std::vector<std::string> words{name};
        // The placeholder shown in the help picks a value of the right shape: N gives `--seed 7`,
        // WxH gives `--window 800x450`, and any other placeholder gives x. An option with a new
        // kind of value may need its own sample here.
        if (!o.value.empty()) words.push_back(o.value == "N" ? "7" : o.value == "WxH" ? "800x450" : "x");
        auto r = ParseArgs(words);
        // Looks only for the unknown-option message and not at args, since an option may be known
        // and still refused on its own: `--tank x` fails because it belongs to the photo command.
        EXPECT_EQ(r.error.find("unknown option"), std::string::npos) << name << ": " << r.error;
    }
    // Guards the loop above: if the parser's wording changed, the loop would pass without checking
    // anything, but this line would fail.
    EXPECT_NE(ParseArgs({"--fullscreen-please"}).error.find("unknown option"), std::string::npos);
}
