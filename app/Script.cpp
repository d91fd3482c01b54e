// Scripted runs: reading a script (every line checked before the run starts), the clock and
// duration formats, the plug-in registry, and the runner that feeds input frame by frame.
#include "app/Script.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/PrefsCommands.h"
#include "app/SceneQuery.h"
#include "engine/input.h"
#include "engine/prefs.h"
#include "engine/ui.h"

namespace app {

using engine::Vec2;

// ---- reading ---------------------------------------------------------------------------------

namespace {

// The cast is needed because std::isspace is undefined for negative values, which bytes of UTF-8
// text have where char is signed.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// A # opens a comment only at the start of the line or after a space, so Tank#2 stays whole. In \#
// the character before it is a backslash, so it survives too and UnescapeText later turns it into
// #. Quotes give no protection.
std::string StripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The first word of `rest` and everything after it (left-trimmed).
std::pair<std::string, std::string> SplitFirst(const std::string& rest) {
    size_t i = 0;
    while (i < rest.size() && !IsSpace(rest[i])) ++i;
    std::string first = rest.substr(0, i);
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    return {first, rest.substr(i)};
}

// An object name that is the rest of the line, in double quotes or not ("Main Camera").
std::string NameArg(const std::string& rest) {
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') return rest.substr(1, rest.size() - 2);
    return rest;
}

// expect-text's NAME (one word, or in double quotes) and TEXT; nullopt for an unclosed quote.
std::optional<std::pair<std::string, std::string>> SplitNameText(const std::string& rest) {
    // NAME alone gives an empty TEXT, which is allowed and expects a blank label.
    if (rest.empty() || rest.front() != '"') return SplitFirst(rest);
    size_t close = rest.find('"', 1);
    if (close == std::string::npos) return std::nullopt;
    size_t i = close + 1;
    // The closing quote must end the line or be followed by a space, so "Main Camera"x is refused.
    if (i < rest.size() && !IsSpace(rest[i])) return std::nullopt;
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    return std::pair{rest.substr(1, close - 1), rest.substr(i)};
}

// A local static is built on first use, so commands can be registered during static initialisation
// of other source files, whatever the order those run in.
std::map<std::string, ScriptCommandFn>& Registry() {
    static std::map<std::string, ScriptCommandFn> r;
    return r;
}

std::optional<Vec2> ParsePoint(const std::string& xs, const std::string& ys) {
    auto x = ParseFloat32(xs), y = ParseFloat32(ys);
    if (!x || !y) return std::nullopt;
    return Vec2(*x, *y);
}

std::string PointCheck(const ScriptCommand& c) {
    if (c.words.size() != 2) return c.name + " needs X Y (logical pixels, 0..1280 and 0..720)";
    auto p = ParsePoint(c.words[0], c.words[1]);
    if (!p) return c.name + " needs two numbers X Y, not \"" + c.rest + "\"";
    // The edges count as on screen: 1280 720 passes and 1280.5 720 does not.
    if (p->x < 0 || p->x > engine::kRefWidth || p->y < 0 || p->y > engine::kRefHeight)
        return "the point " + c.rest + " is off the 1280 x 720 screen";
    return "";
}

// Why a command cannot run as written, or "" when it can.
std::string Check(const ScriptCommand& c) {
    // The runner indexes words and dereferences parse results without testing them again, so it
    // relies on these checks. Loosening one here means adding a test where the command is
    // executed.
    const std::string& n = c.name;
    const size_t argc = c.words.size();
    auto none = [&]() -> std::string { return argc == 0 ? "" : n + " takes no argument"; };
    auto named = [&]() -> std::string { return c.rest.empty() ? n + " needs an object name" : ""; };
    if (n == "wait") {
        if (argc != 1) return "wait needs SECONDS";
        auto s = ParseFloat32(c.words[0]);
        if (!s || *s < 0) return "wait needs a number of seconds, 0 or more, not \"" + c.words[0] + "\"";
        return "";
    }
    if (n == "frames") {
        if (argc != 1) return "frames needs N";
        auto f = ParseInt32(c.words[0]);
        // Zero is accepted and runs no frame.
        if (!f || *f < 0) return "frames needs a whole number, 0 or more, not \"" + c.words[0] + "\"";
        return "";
    }
    if (n == "tap" || n == "press" || n == "drag") return PointCheck(c);
    if (n == "release" || n == "dump-objects" || n == "quit") return none();
    if (n == "tap-object" || n == "expect-visible" || n == "expect-hidden" || n == "scene") {
        if (n == "scene" && c.rest.empty()) return "scene needs a scene name";
        return named();
    }
    if (n == "expect-text") {
        if (c.rest.empty()) return "expect-text needs NAME and TEXT";
        return SplitNameText(c.rest) ? "" : "expect-text needs NAME (one word, or \"in quotes\") and TEXT";
    }
    if (n == "key") {
        const bool known = argc == 1 && (c.words[0] == "back" || c.words[0] == "enter" || c.words[0] == "backspace");
        return known ? "" : "the keys are \"key back\", \"key enter\" and \"key backspace\"";
    }
    // Quotes keep the outer spaces of the text, which trimming the line would otherwise drop. An
    // empty pair of quotes leaves nothing to type and is refused.
    if (n == "type") return NameArg(c.rest).empty() ? "type needs the TEXT to type" : "";
    if (n == "clock") {
        if (argc == 2 && c.words[0] == "set") {
            return ParseClockSet(c.words[1]) ? "" : "clock set needs a date and time as YYYY-MM-DDTHH:MM:SS, not \"" +
                                                         c.words[1] + "\"";
        }
        // A word from Words has at least one character, so index 0 is in range. The sign is cut
        // off first because ParseDuration refuses one: +90s is read as 90s.
        if (argc == 1 && (c.words[0][0] == '+' || c.words[0][0] == '-') && ParseDuration(c.words[0].substr(1)))
            return "";
        return "clock needs +D or -D (like +90s, -30m, +1.5h, +2d) or set YYYY-MM-DDTHH:MM:SS";
    }
    if (n == "screenshot") {
        if (c.rest.empty()) return "screenshot needs a FILE.png";
        std::string lower;
        for (char ch : c.rest) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Case does not matter, so .PNG passes. The minimum of five characters asks for a name
        // before the ending: a.png is long enough, .png alone is not.
        if (lower.size() < 5 || lower.compare(lower.size() - 4, 4, ".png") != 0)
            return "screenshot writes PNG pictures: the file name must end in .png";
        return "";
    }
    // Built-in names are tested first, so a plug-in cannot take one over. The arguments of a
    // plug-in command are not checked here; its function gets them as they are.
    if (HasScriptCommand(n)) return "";
    return "unknown command \"" + n + "\"";
}

}  // namespace

// Stops at the first bad line and reports that one. The script is put into the result only after
// the last line has passed, so a caller does not get half a script.
ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult result;
    Script script;
    // Editors on some systems start a UTF-8 text with a byte-order mark; it is not a command.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(bom ? text.substr(3) : text);
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines are counted too, so the number in a message matches what an
        // editor shows.
        ++lineNo;
        // getline removes only the newline; files with Windows line ends leave a carriage return
        // behind.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        c.text = line;
        auto [name, rest] = SplitFirst(line);
        c.name = name;
        c.rest = Trim(rest);
        // The words are split at spaces, while rest keeps its inner spacing for names and texts
        // that contain spaces.
        c.words = Words(c.rest);
        if (std::string why = Check(c); !why.empty()) {
            result.errorLine = lineNo;
            result.errorText = line;
            result.error = why;
            return result;
        }
        script.commands.push_back(std::move(c));
    }
    result.script = std::move(script);
    return result;
}

std::optional<double> ParseDuration(const std::string& text) {
    // Needs at least one character for the number and one for the unit, which also makes num[0]
    // below valid.
    if (text.size() < 2) return std::nullopt;
    double unit = 0;
    switch (text.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: return std::nullopt;
    }
    std::string num = text.substr(0, text.size() - 1);
    if (num[0] == '+' || num[0] == '-') return std::nullopt;  // the sign belongs to the clock command
    auto v = ParseFloat32(num);
    if (!v) return std::nullopt;
    // For example 1.5h is 1.5 * 3600 = 5400 seconds, and 2d is 172800.
    double s = *v * unit;
    // Ten thousand years is far past anything a test needs, and keeps the ticks in range.
    if (s > 3.2e11) return std::nullopt;
    return s;
}

std::optional<engine::DateTime> ParseClockSet(const std::string& text) {
    // Fixed width, digits where digits belong: "2026-12-23T12:00:00".
    static const char kPattern[] = "dddd-dd-ddTdd:dd:dd";
    // sizeof counts the terminating zero, hence the minus one: exactly 19 characters are wanted.
    if (text.size() != sizeof kPattern - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        // A d in the pattern asks for a digit and any other character must match itself. This
        // settles only the shape: an hour of 25 gets through here and is left to the steps below.
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    auto dt = engine::TickStamp::ParseIso(text);
    if (!dt) return std::nullopt;
    // The 31st of February is not a day: it must come back unchanged from the calendar.
    if (engine::TickStamp::ToDateTime(engine::TickStamp::FromDateTime(*dt)) != *dt) return std::nullopt;
    return dt;
}

// Only the very first command counts. A clock set after a wait, or a relative clock command, gives
// nullopt.
std::optional<int64_t> OpeningClock(const Script& script) {
    if (script.commands.empty()) return std::nullopt;
    const ScriptCommand& first = script.commands.front();
    if (first.name != "clock" || first.words.size() != 2 || first.words[0] != "set") return std::nullopt;
    auto dt = ParseClockSet(first.words[1]);
    if (!dt) return std::nullopt;
    return engine::TickStamp::FromDateTime(*dt);
}

std::string UnescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both characters of an escape are consumed together, so a doubled backslash followed by n
        // gives a backslash and an n, not a newline. Other pairs, such as \t, keep their
        // backslash, and so does a backslash at the very end.
        if (text[i] == '\\' && i + 1 < text.size()) {
            char n = text[i + 1];
            if (n == 'n') { out += '\n'; ++i; continue; }
            if (n == '\\' || n == '#') { out += n; ++i; continue; }
        }
        out += text[i];
    }
    return out;
}

std::string ShownLine(const std::string& text) {
    constexpr size_t kMost = 80;
    if (text.size() <= kMost) return text;
    // Leaves room for the three dots, so the result is at most 80 bytes. If a two-byte character
    // sits at 76 and 77, the cut at 77 falls on its second byte and moves back to 76, dropping the
    // character whole.
    size_t cut = kMost - 3;
    // Never in the middle of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

std::string FormatScriptError(const std::string& file, int line, const std::string& text, const std::string& why) {
    return file + " line " + std::to_string(line) + " (" + ShownLine(text) + "): " + why;
}

std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // The error_code form of status does not throw. A missing file is neither a folder nor a
    // regular file, so it falls through to the open below and is reported there.
    if (fs::is_directory(status)) {
        error = "the script " + path + " is a folder, not a file";
        return std::nullopt;
    }
    if (fs::is_regular_file(status)) {
        const auto size = fs::file_size(path, ec);
        // Refuses a big file before reading it and can name its exact size. If the size cannot be
        // had, the limit on the read below decides.
        if (!ec && size > kMaxScriptBytes) {
            error = "the script " + path + " is " + std::to_string(size) + " bytes, more than a script may be (1 MB)";
            return std::nullopt;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    // Read no more than the limit and one byte, whatever the file claimed to be (a pipe, a file
    // that grows).
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the end-of-file and fail bits set, which
    // is the normal case. Only the bad bit means a real read error, and gcount tells how much
    // arrived.
    if (in.bad()) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    text.resize(static_cast<size_t>(in.gcount()));
    // The one extra byte tells a file of exactly the limit, which is accepted, from a longer one.
    if (text.size() > kMaxScriptBytes) {
        error = "the script " + path + " is more than a script may be (1 MB)";
        return std::nullopt;
    }
    return text;
}

// Registering a name again replaces the earlier function. It has to happen before ParseScript,
// because Check refuses names it does not find here.
void RegisterScriptCommand(const std::string& name, ScriptCommandFn fn) { Registry()[name] = std::move(fn); }

bool HasScriptCommand(const std::string& name) { return Registry().count(name) > 0; }

// ---- running ---------------------------------------------------------------------------------

namespace {

// A text as a script would write it, for messages.
std::string Shown(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += (c == '\n') ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// Why an object of this name cannot be seen, for messages.
std::string WhyNotVisible(engine::Runtime& rt, const std::string& name) {
    // Narrows down the reason: no live object at all, then none that is active, and what is left
    // is an active object that does not show. Call it only after a lookup has failed, since the
    // last message is given without a test.
    if (!FindNamed(rt, name, false))
        return (name.find('/') == std::string::npos ? "there is no object named \"" : "there is no object at \"") +
               name + "\"";
    if (!FindNamed(rt, name, true)) return "\"" + name + "\" is inactive (hidden)";
    return "\"" + name + "\" is not visible (off screen, transparent or not drawn)";
}

}  // namespace

// The clock's reading at construction becomes the base from which SyncClock counts frames.
ScriptRunner::ScriptRunner(engine::Runtime& rt, engine::Platform& platform, engine::ManualWallClock& clock,
                           std::ostream& out)
    : rt_(rt), platform_(platform), clock_(clock), out_(out), clockBase_(clock.NowTicks()) {}

ScriptRunner::Outcome ScriptRunner::Run(const Script& script, std::string& error) {
    for (const ScriptCommand& c : script.commands) {
        // Handlers are tried in order, so the two specific ones must stand before std::exception.
        // Behind it, a store error could be taken for a failure of the game and end up as a script
        // message.
        try {
            if (Execute(c) == Flow::Stop) return Outcome::Quit;
        } catch (const ScriptError& e) {
            error = "line " + std::to_string(c.line) + " (" + ShownLine(c.text) + "): " + e.what();
            return Outcome::Failed;
        } catch (const engine::PrefsError&) {
            throw;  // the store is gone: the caller ends the game with its own status
        } catch (const std::exception& e) {
            error = "line " + std::to_string(c.line) + " (" + ShownLine(c.text) + "): the game failed: " + e.what();
            return Outcome::Failed;
        }
        // Catches a stop that the command did not report through its return value.
        if (stop_) return Outcome::Quit;
    }
    return Outcome::Finished;
}

// The clock is the base plus the frames since it was last set: 90 frames put it 1.5 seconds on.
// Call it after any change to either value.
void ScriptRunner::SyncClock() {
    // From a base and a frame count, so 1/60 s steps never drift by rounding.
    clock_.Set(clockBase_ + std::llround(static_cast<double>(clockFrames_) * engine::TickStamp::kTicksPerSecond / 60.0));
}

// One frame in fixed order: pump the window, step the game, advance the clock, draw, report. The
// step therefore still sees the clock as the previous frame left it, while the picture is drawn
// with the new time. False means that the run is over and the caller must run no more frames.
bool ScriptRunner::Frame() {
    if (stop_) return false;
    // The window still has to be pumped, but real mouse and touch events must not leak into a
    // deterministic run: they go into a scratch input that only reports a closed window.
    engine::Input ignored;
    if (!platform_.PollEvents(ignored)) {
        stop_ = true;
        return false;
    }
    rt_.input.screen = ignored.screen;  // the screen's shape is the platform's, not the script's
    rt_.Step(kFrameSeconds);
    // This one counts the whole run; clockFrames_ starts again at every clock command.
    ++frames_;
    ++clockFrames_;
    SyncClock();
    platform_.Render(rt_);
    if (afterFrame) afterFrame(frames_);
    // Tested last, so the frame in which the game asks to quit is still drawn and reported to
    // afterFrame.
    if (rt_.quitRequested) stop_ = true;
    return !stop_;
}

bool ScriptRunner::Frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!Frame()) return false;
    return true;
}

// The press and the release each get a frame of their own, so the game sees the pointer down in
// one step and up in the next. If the run stops after the press, no release is sent.
void ScriptRunner::Tap(Vec2 p) {
    if (rt_.input.pointerHeld) throw ScriptError("the pointer is still pressed; release it first");
    rt_.input.Press(p);
    if (!Frame()) return;
    rt_.input.Release();
    Frame();
}

ScriptRunner::Flow ScriptRunner::Execute(const ScriptCommand& c) {
    // Each group answers nullopt for a name that is not its own, which passes the command on to
    // the next. Registered commands come last.
    if (auto f = ExecuteInput(c)) return *f;
    if (auto f = ExecuteWorld(c)) return *f;
    if (auto f = ExecuteExpect(c)) return *f;
    auto it = Registry().find(c.name);
    if (it == Registry().end()) throw ScriptError("unknown command \"" + c.name + "\"");
    it->second(*this, c.words);
    return stop_ ? Flow::Stop : Flow::Next;
}

// Frames and the pointer.
std::optional<ScriptRunner::Flow> ScriptRunner::ExecuteInput(const ScriptCommand& c) {
    const std::string& n = c.name;
    const auto& w = c.words;
    // Relies on PointCheck having accepted both words when the script was read.
    auto point = [&] { return *ParsePoint(w[0], w[1]); };

    if (n == "wait") {
        const double seconds = *ParseFloat32(w[0]);
        const double start = rt_.time.time;
        int stalled = 0;
        // Measured in game time, not in frames, so a slowed game takes more frames. The small
        // tolerance keeps a sum of steps that falls a hair short from costing one more frame.
        while (rt_.time.time - start < seconds - 1e-6) {
            const double before = rt_.time.time;
            if (!Frame()) return Flow::Stop;
            // A paused game (time scale 0) would wait for ever.
            stalled = rt_.time.time > before ? 0 : stalled + 1;
            // 60 * 600 is 36000 frames in a row, 10 minutes at 60 a second. Any progress sets the
            // count back to 0.
            if (stalled > 60 * 600)
                throw ScriptError("game time has not moved for 10 minutes of frames (time scale " +
                                  std::to_string(rt_.time.timeScale) + ")");
        }
    } else if (n == "frames") {
        if (!Frames(*ParseInt32(w[0]))) return Flow::Stop;
    } else if (n == "tap") {
        Tap(point());
    } else if (n == "press") {
        if (rt_.input.pointerHeld) throw ScriptError("the pointer is already pressed; release it first");
        rt_.input.Press(point());
        // The pointer stays down after this command, so drags can follow until a release.
        Frame();
    } else if (n == "drag") {
        if (!rt_.input.pointerHeld) throw ScriptError("drag needs a pressed pointer (press X Y first)");
        // The start is copied before the loop, because each move changes the pointer's position.
        const Vec2 from = rt_.input.pointer, to = point();
        // Counts from 1, so the first frame already moves and the last one, at fraction 1, arrives
        // at the target. The pointer stays pressed there.
        for (int i = 1; i <= kDragFrames; ++i) {
            rt_.input.Move(from + (to - from) * (static_cast<float>(i) / kDragFrames));
            if (!Frame()) return Flow::Stop;
        }
    } else if (n == "release") {
        if (!rt_.input.pointerHeld) throw ScriptError("the pointer is not pressed");
        rt_.input.Release();
        Frame();
    } else if (n == "tap-object") {
        const std::string name = NameArg(c.rest);
        engine::GameObject* o = FindVisible(rt_, name);
        if (!o) throw ScriptError(WhyNotVisible(rt_, name));
        auto r = ScreenRectOf(rt_, *o);
        // An active object that draws nothing counts as visible, so FindVisible can return one
        // without a rectangle.
        if (!r) throw ScriptError("\"" + name + "\" has no place on screen to tap (no rectangle, no sprite)");
        // Aims at the middle of the part on screen, not of the whole object: one that spans x 1200
        // to 1400 on a 1280 wide screen is tapped at 1240.
        auto seen = OnScreen(*r, rt_.input.screen);
        if (!seen) throw ScriptError("\"" + name + "\" is off screen");
        Tap((seen->min + seen->max) * 0.5f);
    } else if (n == "key") {
        // Set before the frame, so that the step it runs sees the key.
        if (w[0] == "back") rt_.input.backDown = true;
        else if (w[0] == "enter") rt_.input.enterKey = true;
        else rt_.input.backspace = true;
        Frame();
    } else if (n == "type") {
        // One character a frame, as a physical keyboard sends them.
        const std::string text = NameArg(c.rest);
        for (size_t i = 0; i < text.size();) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and go out with its first
            // byte, so a two-byte letter is typed in one frame and not as two broken halves.
            size_t len = 1;
            while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
            rt_.input.textTyped = text.substr(i, len);
            i += len;
            if (!Frame()) return Flow::Stop;
        }
    } else if (n == "quit") {
        return Flow::Stop;
    } else {
        return std::nullopt;
    }
    // Tap, press, release and key do not look at what Frame returned, so a stop during them is
    // picked up here.
    return stop_ ? Flow::Stop : Flow::Next;
}

// The clock, scenes, pictures and listings.
std::optional<ScriptRunner::Flow> ScriptRunner::ExecuteWorld(const ScriptCommand& c) {
    const std::string& n = c.name;
    const auto& w = c.words;

    if (n == "clock") {
        int64_t now = clock_.NowTicks();
        int64_t target = 0;
        if (w[0] == "set") {
            target = engine::TickStamp::FromDateTime(*ParseClockSet(w[1]));
        } else {
            // A duration is at most ten thousand years, so its ticks fit; the sum is checked
            // before it is made.
            const int64_t step = std::llround(*ParseDuration(w[0].substr(1)) * engine::TickStamp::kTicksPerSecond);
            const int64_t latest = engine::TickStamp::FromDateTime({9999, 12, 31, 23, 59, 59});
            if (w[0][0] == '-') {
                // Compared before subtracting, so the target cannot fall below tick 0.
                if (step > now) throw ScriptError("that would put the clock before the year 1");
                target = now - step;
            } else {
                // The first test keeps latest - now from going negative, and the sum is made only
                // once it is known to fit.
                if (now > latest || step > latest - now) throw ScriptError("that would put the clock past the year 9999");
                target = now + step;
            }
        }
        // The base and the count must change together. With the old count left in place, a clock
        // set after 600 frames would read 10 seconds late.
        clockBase_ = target;
        clockFrames_ = 0;
        SyncClock();
    } else if (n == "scene") {
        const std::string name = NameArg(c.rest);
        // Asked first, so that a wrong name fails as a script error with its line.
        if (!rt_.HasScene(name)) throw ScriptError("there is no scene named \"" + name + "\"");
        // No frame is run here, so a script that needs the new scene to have stepped must follow
        // with wait or frames.
        rt_.LoadScene(name);
    } else if (n == "screenshot") {
        if (!platform_.SaveScreenshot(rt_, c.rest))
            throw ScriptError("the screenshot " + c.rest + " could not be written (the line above says why)");
    } else if (n == "dump-objects") {
        DumpObjects(rt_, out_);
    } else {
        return std::nullopt;
    }
    return Flow::Next;
}

// Expectations: they run no frame.
std::optional<ScriptRunner::Flow> ScriptRunner::ExecuteExpect(const ScriptCommand& c) {
    const std::string& n = c.name;

    if (n == "expect-visible") {
        const std::string name = NameArg(c.rest);
        if (!FindVisible(rt_, name)) throw ScriptError("expected \"" + name + "\" visible, but " + WhyNotVisible(rt_, name));
    } else if (n == "expect-hidden") {
        const std::string name = NameArg(c.rest);
        // Hidden here means not active: a name that matches nothing passes, while an active object
        // that is off screen or transparent fails. It is therefore not the exact opposite of
        // expect-visible.
        if (FindNamed(rt_, name, true)) throw ScriptError("expected \"" + name + "\" hidden, but it is active");
    } else if (n == "expect-text") {
        auto [name, rawText] = *SplitNameText(c.rest);
        const std::string want = UnescapeText(rawText);
        engine::Text* label = nullptr;
        // Objects at this path without a label on or under them are passed over, so the first one
        // that has a label is compared.
        for (engine::GameObject* o : rt_.AllObjects()) {
            if (!MatchesPath(*o, name) || o->IsDestroying() || !o->activeInHierarchy()) continue;
            if ((label = o->GetComponentInChildren<engine::Text>())) break;
        }
        if (!label) {
            // Tells a missing or inactive object from an active one that has no label.
            if (!FindNamed(rt_, name, true)) throw ScriptError(WhyNotVisible(rt_, name));
            throw ScriptError("\"" + name + "\" has no text label on it or under it");
        }
        // The whole text must be equal, line breaks included; part of it is not enough.
        if (label->text != want)
            throw ScriptError("expected \"" + name + "\" to read " + Shown(want) + ", but it reads " + Shown(label->text));
    } else {
        return std::nullopt;
    }
    return Flow::Next;
}

}  // namespace app
