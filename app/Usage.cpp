/*
 * Holds the command line's tables in one static object and turns them into the help, synopsis,
 * version and man page texts. UsageText and SynopsisText lay the tables out as plain text of at
 * most 99 columns through Wrap and Section, while ManPage walks the same tables and passes their
 * words through Roff. IsKnownOption searches the option table too, so adding an option there makes
 * it both documented and accepted. Nothing is kept between calls except the tables, which do not
 * change once built.
 */
#include "app/Usage.h"

#include <sstream>

#ifndef TANKFUL_VERSION
#error "TANKFUL_VERSION (the project's version) must be defined by the build"
#endif

namespace app {

// The tables are built on the first call and live until the program ends, so references into them
// stay valid. The braces fill Usage in the order of its fields: summary, description, commands,
// options, exit status, files, environment. The last three have the same type, so swapping two of
// them would still compile and print under the wrong heading.
const Usage& CommandLine() {
    static const Usage u{
        "a cosy virtual aquarium",
        {"Keep a few named fish tanks, buy fish, plants and decorations with coins, feed your fish before "
         "they get hungry (5 hours after a meal; they die after 18, on the wall clock, also while the game "
         "is closed), scratch the dust off the glass, change the sand and arrange the decorations.",
         "Tap with a finger or click with the mouse; Escape is the back key. A keyboard or a game controller "
         "plays too: the arrow keys, Tab or the D-pad move a ring between the buttons, Enter or A presses, "
         "Escape or B goes back; in a tank the arrow keys or the left stick move a pointer that Enter, Space or "
         "A held presses. F11 or Alt+Enter switches full screen."},
        {
            {"tankful [--prefs FILE] [--seed N] [--start-scene NAME] [--window WxH] [--calm] [--headless] "
             "[--script FILE] [--verbose]",
             "Play: a window, or with --headless no window at all."},
            {"tankful prefs dump [--prefs FILE]", "Print every saved key with its type and value."},
            {"tankful prefs get KEY [--prefs FILE]", "Print the value of one key."},
            {"tankful prefs set KEY int|float|string VALUE [--prefs FILE]", "Write one key."},
            {"tankful prefs export FILE.json [--prefs FILE]", "Write the whole saved state to a JSON file."},
            {"tankful prefs import FILE.json [--prefs FILE]",
             "Replace the saved state with one exported before (the store as it was is kept in the backups "
             "folder)."},
            {"tankful backup FILE [--prefs FILE]", "Copy the saved state to FILE, which must not exist yet."},
            {"tankful restore FILE [--prefs FILE]",
             "Bring back a copy made by backup (the store as it was is kept in the backups folder)."},
            {"tankful photo --tank NAME --out FILE.png [--prefs FILE] [--window WxH]",
             "Save a picture of the tank NAME without the buttons, as the camera button does."},
        },
        {
            {"--prefs", "FILE", "Keep the saved state in FILE instead of the player's own store."},
            {"--seed", "N", "Start the random source at N (a whole number), so that a run repeats itself."},
            {"--start-scene", "NAME", "Start in the scene NAME (Splash, Home, Tank, FunFacts) instead of the first one."},
            {"--window", "WxH",
             "The window's size in pixels (such as 2400x1080); with --headless, the pictures' size."},
            {"--calm", "", "With --start-scene Tank: start in the calm mode."},
            {"--headless", "", "Open no window; the game runs offscreen (screenshots still work)."},
            {"--script", "FILE",
             "Drive the game from the commands in FILE, one a line, on a virtual clock: tap X Y, wait SECONDS, "
             "clock +6h, key back, type TEXT, screenshot FILE.png, expect-text NAME TEXT, quit and more."},
            {"--verbose", "", "Print the game's log lines on the terminal too (they always go to the log file)."},
            {"--tank", "NAME", "photo: the tank to take."},
            {"--out", "FILE.png", "photo: where to write the picture."},
            {"--version", "", "Print the version and stop."},
            {"-h, --help", "", "Print this help and stop."},
        },
        {
            {"0", "Done."},
            {"1",
             "It did not work: a script step failed, a key or the store was not there, the window could not "
             "open, or a file could not be written."},
            {"2",
             "A wrong command line or input: an unknown option or scene, a value that does not read as its "
             "type, an unreadable script, a file that already exists, or no content or no font found."},
            {"3", "The saved state cannot be opened, read or written."},
            {"4", "Another Tankful is running with this saved state."},
        },
        {
            {"$XDG_DATA_HOME/Tankful/prefs.sqlite",
             "The saved state, one SQLite file (in ~/.local/share/Tankful/ when XDG_DATA_HOME is not set)."},
            {"$XDG_DATA_HOME/Tankful/backups/",
             "A copy of the saved state made once a day, the last few kept, and the store as it was before "
             "a restore or an import."},
            {"$XDG_CACHE_HOME/tankful/pictures/",
             "Pictures drawn from the art, kept between runs to start faster (in ~/.cache/ when "
             "XDG_CACHE_HOME is not set); safe to delete."},
            {"$XDG_PICTURES_DIR/Tankful/",
             "Photos of the tanks (the pictures folder named in ~/.config/user-dirs.dirs when XDG_PICTURES_DIR is not set, else ~/Pictures/)."},
            {"$XDG_STATE_HOME/Tankful/tankful.log",
             "The log of this run, and of the four before it as tankful.log.1 to .4 (in ~/.local/state/Tankful/ "
             "when XDG_STATE_HOME is not set)."},
            {"/usr/share/tankful/", "The game's content: data and art (../share/tankful beside the program)."},
        },
        {
            {"TANKFUL_CONTENT", "A folder holding the game's content, tried when the installed one is missing."},
            {"TANKFUL_PICTURE_STORE", "off: keep no drawn pictures in the cache folder."},
            {"XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME, XDG_PICTURES_DIR", "The folders above."},
        },
    };
    return u;
}

// One table name may hold several spellings parted by ", ". For "-h, --help" the loop compares
// characters 0 to 2 ("-h"), then 4 to 10 ("--help"). A spelling must match in full: "--pre" does
// not find "--prefs", and an empty word finds nothing.
bool IsKnownOption(const std::string& word) {
    for (const UsageOption& o : CommandLine().options) {
        const std::string& n = o.name;
        for (size_t start = 0; start < n.size();) {
            size_t end = n.find(", ", start);
            if (end == std::string::npos) end = n.size();
            if (n.compare(start, end - start, word) == 0 && end - start == word.size()) return true;
            // Skips the comma and the space. After the last spelling this lands beyond the end of
            // the name, which ends the loop.
            start = end + 2;
        }
    }
    return false;
}

const char* Version() { return TANKFUL_VERSION; }

std::string VersionText() {
    return std::string("tankful ") + Version() +
           "\nThe program is under the MIT licence; the game's art and texts under CC BY 4.0.\n";
}

namespace {

// Words filled into lines of at most `width` characters; every line after the first starts
// after `indent` spaces, and the first goes on from column `firstUsed`.
std::string Wrap(const std::string& text, size_t indent, size_t width, size_t firstUsed) {
    // Reading by words drops the text's own spacing, so runs of blanks and line breaks come out as
    // one space.
    std::string out;
    size_t used = firstUsed;
    // True even when firstUsed is above 0: the caller has already written the padding up to that
    // column, so the first word gets no space before it.
    bool lineStart = true;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // The 1 is the space before the word. With a width of 99 and 90 columns used, a word of 8
        // still fits (99) and one of 9 goes to the next line. Words are not split, so one longer
        // than the line runs past the width. Lengths are bytes, which match columns for ASCII
        // text.
        if (!lineStart && used + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            used = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
        lineStart = false;
    }
    return out;
}

// Prints a heading and its items in two columns, with the texts starting at `column` on their
// first line and on wrapped ones.
void Section(std::string& s, const char* title, const std::vector<UsageItem>& items, size_t column) {
    s += std::string("\n") + title + ":\n";
    for (const UsageItem& i : items) {
        std::string head = "  " + i.name;
        // At least two spaces must stand between name and text, otherwise the text starts on a
        // line of its own. With column 22, "  --start-scene NAME" is 20 long and just fits. The
        // test also keeps the subtraction below from going under zero.
        if (head.size() + 2 > column) {
            s += head + "\n" + std::string(column, ' ');
        } else {
            s += head + std::string(column - head.size(), ' ');
        }
        s += Wrap(i.text, column, 99, column) + "\n";
    }
}

// Text as roff reads it: backslashes and hyphens escaped, a leading dot or quote disarmed.
std::string Roff(const std::string& text) {
    // One pass over the input, so the backslashes added here are not escaped again: "--prefs"
    // becomes "\-\-prefs".
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // roff takes a line beginning with a dot or a quote as a request; the zero-width \& in front
    // makes it plain text. Just the start is checked, so a text must not contain line breaks.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

}  // namespace

// The 2 counts the leading spaces as used. The play command reaches column 93 after
// "[--headless]", so "[--script" moves to a second line, indented by 10.
std::string SynopsisText() {
    std::string s = "Usage:\n";
    for (const UsageCommand& c : CommandLine().commands) s += "  " + Wrap(c.synopsis, 10, 99, 2) + "\n";
    return s;
}

std::string UsageText() {
    const Usage& u = CommandLine();
    std::string s = "tankful - " + u.summary + "\n\n" + SynopsisText() + "\nCommands:\n";
    for (const UsageCommand& c : u.commands) {
        // "tankful prefs get KEY [--prefs FILE]" is named by its words before the first option.
        std::string name = c.synopsis.substr(0, c.synopsis.find(" ["));
        // Needed for photo, whose options come before any bracket: "tankful photo --tank NAME
        // --out FILE.png" is cut to "tankful photo". When the mark is not found, substr keeps the
        // whole name.
        name = name.substr(0, name.find(" --"));
        s += "  " + name + "\n        " + Wrap(c.text, 8, 99, 8) + "\n";
    }
    std::vector<UsageItem> options;
    // Joins name and value into one item for Section, such as "--seed N". A flag gets no trailing
    // space, which would count towards its column.
    for (const UsageOption& o : u.options) options.push_back({o.name + (o.value.empty() ? "" : " " + o.value), o.text});
    Section(s, "Options", options, 22);
    Section(s, "Exit status", u.exitStatus, 6);
    Section(s, "Files", u.files, 6);
    Section(s, "Environment", u.environment, 6);
    s += '\n';
    // The help closes with the last description paragraph alone, the one about the controls. A
    // paragraph added after it would take its place here, and the list must not be empty.
    s += Wrap(u.description.back(), 0, 99, 0);
    s += '\n';
    return s;
}

// roff recognises a request at the start of a line, so each piece added here ends with a line
// break. The date goes in as given, inside quotes, and so must not hold a double quote.
std::string ManPage(const std::string& date) {
    const Usage& u = CommandLine();
    std::string s = ".\\\" Made by the build from the same tables as tankful --help (app/Usage.cpp).\n";
    s += ".TH TANKFUL 6 \"" + date + "\" \"Tankful " + Version() + "\" \"Games\"\n";
    s += ".SH NAME\ntankful \\- " + Roff(u.summary) + "\n";
    s += ".SH SYNOPSIS\n";
    // Without .br between them, roff would fill the synopses into one running paragraph.
    for (size_t i = 0; i < u.commands.size(); ++i) s += (i ? ".br\n" : "") + Roff(u.commands[i].synopsis) + "\n";
    s += ".SH DESCRIPTION\n";
    for (size_t i = 0; i < u.description.size(); ++i) s += (i ? ".PP\n" : "") + Roff(u.description[i]) + "\n";
    s += ".SH COMMANDS\n";
    // .TP takes the next line as the tag and what follows as its indented text, so the synopsis
    // has to stay on a single line.
    for (const UsageCommand& c : u.commands) s += ".TP\n.B " + Roff(c.synopsis) + "\n" + Roff(c.text) + "\n";
    s += ".SH OPTIONS\n";
    for (const UsageOption& o : u.options) {
        // .BI sets its arguments in bold and italic by turns and joins them without a space, so
        // the value is quoted with a space in front: .BI \-\-seed " N". An option with a value
        // therefore needs a name without blanks, while a flag such as "-h, --help" may have them
        // under .B.
        s += o.value.empty() ? ".TP\n.B " + Roff(o.name) + "\n" : ".TP\n.BI " + Roff(o.name) + " \" " + Roff(o.value) + "\"\n";
        s += Roff(o.text) + "\n";
    }
    // Writes one section of tagged items; `font` is the name of the macro that sets the tag, bold
    // (B) or italic (I).
    auto items = [&](const char* title, const std::vector<UsageItem>& list, const char* font) {
        s += std::string(".SH ") + title + "\n";
        for (const UsageItem& i : list) s += std::string(".TP\n.") + font + " " + Roff(i.name) + "\n" + Roff(i.text) + "\n";
    };
    items("EXIT STATUS", u.exitStatus, "B");
    items("FILES", u.files, "I");
    items("ENVIRONMENT", u.environment, "B");
    return s;
}

}  // namespace app
