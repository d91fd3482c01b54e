#pragma once
// The command line of `tankful`: a game run, or one of the `prefs` tools.
//
//   tankful [--prefs FILE] [--seed N] [--start-scene NAME] [--headless] [--script FILE]
//           [--window WxH] [--calm] [--verbose]
//   tankful prefs dump [--prefs FILE]
//   tankful prefs get KEY [--prefs FILE]
//   tankful prefs set KEY int|float|string VALUE [--prefs FILE]
//   tankful prefs export|import FILE.json [--prefs FILE]
//   tankful backup|restore FILE [--prefs FILE]
//   tankful photo --tank NAME --out FILE.png [--prefs FILE] [--window WxH]
//   tankful --help | --version
//
// Options start with "--"; anything else is a word, so negative numbers ("-5") are values. A
// lone "--" ends the options (for a string value that starts with "--").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Usage.h"

namespace app {

struct Args {
    enum class Mode { Game, Help, Version, PrefsDump, PrefsGet, PrefsSet, PrefsExport, PrefsImport, Backup, Restore, Photo };
    Mode mode = Mode::Game;
    std::optional<std::string> prefsFile;  // empty: the default store
    // Game run.
    std::optional<uint64_t> seed;
    std::optional<std::string> startScene;
    bool headless = false;
    bool calm = false;  // --calm: the tank screen starts in its calm mode
    bool verbose = false;  // --verbose: the log lines on the terminal too
    std::optional<std::string> scriptFile;
    // The window's size in pixels, or with --headless the offscreen picture's ("2400x1080").
    std::optional<int> windowWidth, windowHeight;
    // prefs get / set.
    std::string key;
    std::string type;   // "int", "float" or "string"
    std::string value;
    // prefs export / import, backup, restore; photo's --out.
    std::string file;
    std::string tank;  // photo's --tank
};

struct ParseResult {
    std::optional<Args> args;  // empty when the command line is wrong
    std::string error;         // why, when it is wrong
};

// Reads the words after the program name.
ParseResult ParseArgs(const std::vector<std::string>& words);

// The usage texts (--help, and the synopses after a mistake) are in app/Usage.h.

}  // namespace app
