#pragma once
// Scripted runs: a text file of commands that drives the real game deterministically, for
// end-to-end tests and screenshots.
//
// One command a line; blank lines are ignored; `#` at the start of a line or after a space
// starts a comment (so "<color=#FF0000>" stays text; write `\#` for a literal # after a space).
// Frames are exactly 1/60 s; the wall clock is virtual and moves 1/60 s with every frame.
//
//   wait SECONDS          frames until that much game time has passed
//   frames N              N frames
//   tap X Y               press at X Y, one frame, release, one frame
//   press X Y             press at X Y, one frame
//   drag X Y              move the held pointer to X Y in even steps over the next 10 frames
//   release               release the pointer, one frame
//   tap-object NAME       tap the centre of the visible object with that name
//   key back              the back key, one frame (key enter, key backspace: those keys)
//   type TEXT             TEXT as a physical keyboard sends it, one character a frame
//   clock +D | clock -D   move the wall clock (D: 90s, 30m, 1.5h, 2d)
//   clock set YYYY-MM-DDTHH:MM:SS   (as the first line: the run starts at that moment)
//   scene NAME            load a scene (no frame is run)
//   screenshot FILE.png   draw the frame and write it
//   dump-objects          print every visible object (name, kind, rectangle, interactable)
//   expect-visible NAME   an object of that name is visible
//   expect-hidden NAME    no active object of that name
//   expect-text NAME TEXT the text label on NAME (or under it) reads TEXT exactly (\n: a line break)
//   quit                  end the run (exit 0)
// NAME is the rest of the line and may be put in double quotes; expect-text's NAME is one word
// or quoted ("Main Camera"). A NAME may be a path of names separated by "/", each a descendant
// of the one before: "AllTanksObj1/closeButton". type's TEXT may be quoted to keep its spaces.
// Other commands can be plugged in by name (RegisterScriptCommand), e.g. "ad fill", or
// "tap-fish N" (a tap on the Nth fish of the tank shown, where it swims now), "wheel X Y PIXELS"
// (the mouse wheel over X Y, one frame).
// Coordinates are logical pixels of the 1280 x 720 reference, origin top left.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/platform.h"
#include "engine/runtime.h"

namespace app {

// A command that cannot run (bad arguments, a missing object, a failed expectation).
class ScriptError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptCommand {
    int line = 0;                    // 1-based line in the file
    std::string text;                // the line as written, without its comment
    std::string name;                // the first word
    std::vector<std::string> words;  // the words after it
    std::string rest;                // everything after the name, trimmed (names, texts)
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptParseResult {
    std::optional<Script> script;
    int errorLine = 0;
    std::string errorText;  // the offending line
    std::string error;      // why
};

// Reads and checks every line (command names, argument counts, numbers, dates) before anything
// runs, so a mistake on the last line does not waste a long run.
ScriptParseResult ParseScript(const std::string& text);

// "90s", "30m", "1.5h", "2d" in seconds; nullopt for anything else (no sign, no spaces).
std::optional<double> ParseDuration(const std::string& text);
// "YYYY-MM-DDTHH:MM:SS", a real calendar date; nullopt otherwise.
std::optional<engine::DateTime> ParseClockSet(const std::string& text);
// The moment the script's first command sets the clock to ("clock set ..." as its first line),
// or nullopt. A run starts its clock there, so that neither the store nor the first scene sees
// the real time before the script's own.
std::optional<int64_t> OpeningClock(const Script& script);
// TEXT of expect-text: "\n" a line break, "\\" a backslash, "\#" a #.
std::string UnescapeText(const std::string& text);

// The text of a script file: refused (nullopt, `error` says why) when it is a folder, cannot be
// read or is larger than kMaxScriptBytes.
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;
std::optional<std::string> ReadScriptFile(const std::string& path, std::string& error);

// A line as a message quotes it: cut to 80 characters, with "..." where it was cut.
std::string ShownLine(const std::string& text);

// "FILE line N (TEXT): WHY", the form every script failure is reported in.
std::string FormatScriptError(const std::string& file, int line, const std::string& text, const std::string& why);

class ScriptRunner;
// A plugged-in command: `args` are the words after its name. Throws ScriptError to fail.
using ScriptCommandFn = std::function<void(ScriptRunner&, const std::vector<std::string>& args)>;
// Adds (or replaces) a command by name; later parses accept it.
void RegisterScriptCommand(const std::string& name, ScriptCommandFn fn);
bool HasScriptCommand(const std::string& name);

// Runs a parsed script against a runtime whose wall clock is `clock` and whose frames are shown
// (or not) by `platform`.
class ScriptRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr int kDragFrames = 10;

    ScriptRunner(engine::Runtime& rt, engine::Platform& platform, engine::ManualWallClock& clock, std::ostream& out);

    enum class Outcome { Finished, Quit, Failed };
    // Runs the commands in order. On failure `error` holds "line N (TEXT): WHY" without a file.
    Outcome Run(const Script& script, std::string& error);

    // Called after every frame's Step (a headless run draws its first frame here).
    std::function<void(int frameIndex)> afterFrame;

    // For plugged-in commands.
    engine::Runtime& runtime() { return rt_; }
    engine::Platform& platform() { return platform_; }
    std::ostream& out() { return out_; }
    // Runs n frames of 1/60 s with the script's input. False when the run must end (quit asked
    // by the game or the window closed).
    bool Frames(int n);
    int framesRun() const { return frames_; }
    // Press at a point of the 1280 x 720 reference, one frame, release, one frame (as `tap`).
    void Tap(engine::Vec2 p);

private:
    enum class Flow { Next, Stop };
    Flow Execute(const ScriptCommand& c);
    // Each runs the commands of its kind; nullopt for a command of another kind.
    std::optional<Flow> ExecuteInput(const ScriptCommand& c);
    std::optional<Flow> ExecuteWorld(const ScriptCommand& c);
    std::optional<Flow> ExecuteExpect(const ScriptCommand& c);
    bool Frame();
    void SyncClock();

    engine::Runtime& rt_;
    engine::Platform& platform_;
    engine::ManualWallClock& clock_;
    std::ostream& out_;
    int64_t clockBase_ = 0;      // ticks at frame 0, moved by `clock` commands
    int64_t clockFrames_ = 0;    // frames since clockBase_ was set
    int frames_ = 0;
    bool stop_ = false;          // the game asked to quit, or the window closed
};

}  // namespace app
