/*
 * Turns the words of a command line into one Args, or into an error text and no Args. ParseArgs
 * first walks the words, storing option values at once and gathering the other words in order;
 * only after the walk does the first gathered word choose the mode. Two flags remember which
 * groups of options were seen, so a command can refuse options that are not its own wherever they
 * stood on the line.
 */
#include "app/Args.h"

#include "app/Usage.h"

#include <cerrno>
#include <cstdlib>

namespace app {
namespace {

// The length test keeps a lone "--" out, and one dash is not enough, so "-5" is a plain word.
bool IsOption(const std::string& w) { return w.size() > 2 && w.compare(0, 2, "--") == 0; }

// strtoull alone would also take leading spaces and a sign, so the digits are checked first.
// Twenty characters is the length of the largest 64-bit value; a longer text is refused even when
// the excess is only leading zeros.
std::optional<uint64_t> ParseSeed(const std::string& s) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number. 18446744073709551616 passes the length test and is caught only by this
    // check.
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return std::nullopt;
    return static_cast<uint64_t>(v);
}

// "WxH" (or "WXH"): two whole numbers from 1 to 16384.
bool ParseSize(const std::string& s, int& w, int& h) {
    // The text splits at the first x: "2400x1080" gives 2400 and 1080, while "1x2x3" leaves "2x3"
    // for the height, which fails the digit test.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto number = [](const std::string& t, int& out) {
        // Five digits at most keep std::stoi from overflowing and throwing; 99999 gets through
        // here and fails the range test.
        if (t.empty() || t.size() > 5) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        out = std::stoi(t);
        return out >= 1 && out <= 16384;
    };
    return number(s.substr(0, x), w) && number(s.substr(x + 1), h);
}

ParseResult Fail(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

ParseResult ParseArgs(const std::vector<std::string>& words) {
    Args a;
    std::vector<std::string> positional;
    bool gameOptions = false;  // an option that only a game run takes was given
    bool photoOptions = false;  // --tank or --out
    bool help = false, version = false;

    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--") {
            // Words after the "--" are taken as they stand, even "--help": `prefs set KEY string
            // -- --x` ends with "--x" as the value.
            positional.insert(positional.end(), words.begin() + static_cast<long>(i) + 1, words.end());
            break;
        }
        if (w == "-h" || w == "--help") {
            help = true;
            continue;
        }
        if (w == "--version") {
            version = true;
            continue;
        }
        if (!IsOption(w)) {
            positional.push_back(w);
            continue;
        }
        // The help names every option; one it does not name is refused, whatever it is.
        if (!IsKnownOption(w)) return Fail("unknown option " + w);
        // The word after an option is its value, unless it is missing, empty or another option.
        auto value = [&]() -> std::optional<std::string> {
            // Taking the value moves i on, so the loop does not read that word again as a word of
            // its own. "-5" counts as a value: `--seed -5` gets as far as ParseSeed and is refused
            // there.
            if (i + 1 >= words.size() || IsOption(words[i + 1]) || words[i + 1].empty()) return std::nullopt;
            return words[++i];
        };
        if (w == "--verbose") {
            a.verbose = true;
        } else if (w == "--calm") {
            a.calm = true;
            gameOptions = true;
        } else if (w == "--headless") {
            a.headless = true;
            gameOptions = true;
        } else if (w == "--prefs") {
            auto v = value();
            if (!v) return Fail("--prefs needs a file name");
            a.prefsFile = *v;
        } else if (w == "--seed") {
            auto v = value();
            if (!v) return Fail("--seed needs a number");
            auto n = ParseSeed(*v);
            if (!n) return Fail("--seed needs a whole number from 0 to 18446744073709551615, not \"" + *v + "\"");
            a.seed = *n;
            gameOptions = true;
        } else if (w == "--start-scene") {
            auto v = value();
            if (!v) return Fail("--start-scene needs a scene name");
            a.startScene = *v;
            gameOptions = true;
        } else if (w == "--window") {
            auto v = value();
            if (!v) return Fail("--window needs a size WxH, such as 2400x1080");
            int width = 0, height = 0;
            if (!ParseSize(*v, width, height))
                return Fail("--window needs a size WxH of whole numbers from 1 to 16384, such as 2400x1080, not \"" +
                            *v + "\"");
            a.windowWidth = width;
            a.windowHeight = height;
            gameOptions = true;
        } else if (w == "--tank" || w == "--out") {
            auto v = value();
            if (!v) return Fail(w + (w == "--tank" ? " needs a tank's name" : " needs a file name"));
            (w == "--tank" ? a.tank : a.file) = *v;
            photoOptions = true;
        } else if (w == "--script") {
            auto v = value();
            if (!v) return Fail("--script needs a file name");
            a.scriptFile = *v;
            gameOptions = true;
        } else {
            return Fail("unknown option " + w);
        }
    }

    // Decided after the whole walk, so a wrong option anywhere still wins over the help, but
    // before the gathered words are checked, so `prefs --help` needs no prefs command.
    if (help || version) {
        a.mode = help ? Args::Mode::Help : Args::Mode::Version;
        return {a, ""};
    }
    if (!positional.empty() && positional[0] == "photo") {
        if (positional.size() != 1) return Fail("photo takes no argument but its options (got \"" + positional[1] + "\")");
        if (a.tank.empty() || a.file.empty()) return Fail("photo needs --tank NAME and --out FILE.png");
        // gameOptions cannot serve here: --window sets it too, and photo accepts that one.
        if (a.headless || a.calm || a.seed || a.startScene || a.scriptFile)
            return Fail("photo takes no option but --tank, --out, --prefs and --window");
        a.mode = Args::Mode::Photo;
        return {a, ""};
    }
    if (photoOptions) return Fail("--tank and --out belong to the photo command");
    if (positional.empty()) return {a, ""};
    if (positional[0] == "backup" || positional[0] == "restore") {
        const std::string& cmd = positional[0];
        if (gameOptions) return Fail(cmd + " takes no option but --prefs");
        if (positional.size() != 2 || positional[1].empty()) return Fail(cmd + " needs exactly one FILE");
        a.mode = cmd == "backup" ? Args::Mode::Backup : Args::Mode::Restore;
        a.file = positional[1];
        return {a, ""};
    }
    if (positional[0] != "prefs") return Fail("unexpected argument \"" + positional[0] + "\"");
    if (gameOptions) return Fail("the prefs commands take no option but --prefs");
    if (positional.size() < 2) return Fail("prefs needs a command: dump, get, set, export or import");

    const std::string& cmd = positional[1];
    // Cannot wrap below zero, since fewer than two words were refused above. `prefs set coins int
    // -5` has five words, so extra is 3.
    const size_t extra = positional.size() - 2;
    if (cmd == "dump") {
        if (extra != 0) return Fail("prefs dump takes no argument (got \"" + positional[2] + "\")");
        a.mode = Args::Mode::PrefsDump;
    } else if (cmd == "get") {
        if (extra != 1) return Fail("prefs get needs exactly one KEY");
        a.mode = Args::Mode::PrefsGet;
        a.key = positional[2];
    } else if (cmd == "set") {
        if (extra != 3) return Fail("prefs set needs KEY, a type (int, float or string) and VALUE");
        a.mode = Args::Mode::PrefsSet;
        a.key = positional[2];
        a.type = positional[3];
        a.value = positional[4];
        if (a.type != "int" && a.type != "float" && a.type != "string")
            return Fail("prefs set: the type must be int, float or string, not \"" + a.type + "\"");
    } else if (cmd == "export" || cmd == "import") {
        if (extra != 1 || positional[2].empty()) return Fail("prefs " + cmd + " needs exactly one FILE.json");
        a.mode = cmd == "export" ? Args::Mode::PrefsExport : Args::Mode::PrefsImport;
        a.file = positional[2];
    } else {
        return Fail("unknown prefs command \"" + cmd + "\" (dump, get, set, export or import)");
    }
    // An empty quoted word is still a word, so `prefs get ""` passes the count above and is
    // stopped here.
    if ((a.mode == Args::Mode::PrefsGet || a.mode == Args::Mode::PrefsSet) && a.key.empty())
        return Fail("the KEY must not be empty");
    return {a, ""};
}

}  // namespace app
