// The program's top: command line → prefs tool, or a game run (window, headless, scripted).
//
// Sections: helpers · the game run (set-up, the three loops) · Run
#include "app/App.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "app/Args.h"
#include "app/ContentLookup.h"
#include "app/PhotoCommand.h"
#include "app/PrefsCommands.h"
#include "app/StoreCommands.h"
#include "app/Script.h"
#include "aquarium/FishTank.h"
#include "core/ClockWitness.h"
#include "core/DailyBackup.h"
#include "core/SavedClock.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/store_lock.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "platform/sdl/RegionalFormat.h"
#include "platform/sdl/SdlFiles.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SystemFonts.h"
#include "platform/sdl/TextLayout.h"
#include "scenes/AllScenes.h"
#include "tank_screen/PhotoMode.h"
#include "shell/Comfort.h"
#include "shell/PlayerLanguage.h"
#include "shell/WindowMode.h"
#include "scenes/AdsSetup.h"
#include "ads/HouseAdService.h"

namespace app {

// ---- helpers ---------------------------------------------------------------------------------

namespace {

constexpr double kFramePace = 1.0 / 60.0;  // real runs never draw faster than this
constexpr float kMaxRealDelta = 0.25f;     // a stall (window dragged, debugger) is not a leap

std::atomic<bool> gInterrupted{false};
void OnSignal(int) { gInterrupted = true; }

uint64_t TimeSeed() {
    std::random_device rd;
    uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (static_cast<uint64_t>(rd()) << 32) ^ rd() ^ t;
}

// Keeps the sound card off the mixer once the runtime is going (declared after the runtime,
// so it runs first). A platform handed on to the browser's loop is no longer this guard's.
struct AudioGuard {
    std::unique_ptr<platform::SdlPlatform>& p;
    ~AudioGuard() {
        if (p) p->DetachAudio();
    }
};

void SleepRest(engine::Platform& p, double frameStart, const engine::Runtime& rt) {
    const float fps = rt.PacedFramesPerSecond();
    const double pace = fps > 0 ? 1.0 / fps : kFramePace;
    double left = pace - (p.Now() - frameStart);
    if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// ---- the game run ----------------------------------------------------------------------------

// With TANKFUL_FRAME_LOG set to a file, a window run appends "SECONDS FRAMES HIDDEN" to it once
// a second (seconds since the first frame, frames shown since then, target pixels the painter
// left out because later pictures covered them), so a benchmark can read the frame rate from
// outside.
class FrameLog {
public:
    FrameLog() {
        if (const char* path = std::getenv("TANKFUL_FRAME_LOG"); path && *path) file_ = std::fopen(path, "a");
    }
    ~FrameLog() {
        if (file_) std::fclose(file_);
    }
    void Shown(double now, long long hidden) {
        if (!file_) return;
        if (frames_++ == 0) start_ = next_ = now;
        if (now < next_) return;
        std::fprintf(file_, "%.3f %lld %lld\n", now - start_, static_cast<long long>(frames_ - 1), hidden);
        std::fflush(file_);
        next_ += 1.0;
    }

private:
    std::FILE* file_ = nullptr;
    int64_t frames_ = 0;
    double start_ = 0, next_ = 0;
};

// The player's game: real frame times, until the window closes or the game quits.
int WindowLoop(engine::Runtime& rt, platform::SdlPlatform& p) {
    FrameLog log;
    double last = p.Now();
    for (;;) {
        double start = p.Now();
        if (!WindowFrame(rt, p, last)) break;
        log.Shown(p.Now(), p.hiddenPixels());
        SleepRest(p, start, rt);
    }
    return 0;
}

// Headless without a script: the game runs on its own until interrupted (Ctrl-C, SIGTERM).
int HeadlessLoop(engine::Runtime& rt, platform::SdlPlatform& p) {
    gInterrupted = false;
    auto oldInt = std::signal(SIGINT, OnSignal);
    auto oldTerm = std::signal(SIGTERM, OnSignal);
    double last = p.Now();
    while (!gInterrupted && !rt.quitRequested) {
        double start = p.Now();
        float dt = static_cast<float>(std::clamp(start - last, 0.0, static_cast<double>(kMaxRealDelta)));
        last = start;
        rt.Step(dt);
        SleepRest(p, start, rt);
    }
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    return 0;
}

int ScriptLoop(engine::Runtime& rt, platform::SdlPlatform& p, engine::ManualWallClock& clock, const Script& script,
               const std::string& file, bool headless, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(rt, p, clock, out);
    if (headless) {
        // Nothing is drawn offscreen until a screenshot asks, except the first frame: a headless
        // start pays for fonts and pictures as a window does, and the start-up figure means that.
        runner.afterFrame = [&](int frame) {
            if (frame == 1) p.DrawOffscreen(rt);
        };
    }
    std::string error;
    if (runner.Run(script, error) == ScriptRunner::Outcome::Failed) {
        err << "tankful: " << file << ' ' << error << '\n';
        return 1;
    }
    return 0;
}

// `ad fill`, `ad fail`, `ad stall`: what the next video loads of the house service do.
void RegisterGameScriptCommands() {
    RegisterScriptCommand("ad", [](ScriptRunner&, const std::vector<std::string>& args) {
        if (args.size() != 1) throw ScriptError("ad takes one word: fill, fail or stall");
        HouseAdService* ads = scenes::HouseAds();
        if (!ads) throw ScriptError("there is no video service in this run");
        if (args[0] == "fill") ads->SetOutcome(HouseAdService::Outcome::Fill);
        else if (args[0] == "fail") ads->SetOutcome(HouseAdService::Outcome::Fail);
        else if (args[0] == "stall") ads->SetOutcome(HouseAdService::Outcome::Stall);
        else throw ScriptError("ad takes fill, fail or stall, not \"" + args[0] + "\"");
    });
    RegisterScriptCommand("wheel", [](ScriptRunner& run, const std::vector<std::string>& args) {
        float v[3];
        try {
            if (args.size() != 3) throw std::invalid_argument("count");
            for (int i = 0; i < 3; ++i) v[i] = std::stof(args[static_cast<size_t>(i)]);
        } catch (const std::exception&) {
            throw ScriptError("wheel takes X Y PIXELS: the pointer's place and how far to scroll (down > 0)");
        }
        run.runtime().input.Move({v[0], v[1]});
        run.runtime().input.wheel = v[2];
        run.Frames(1);
    });
    // `pad up|down|left|right|next|previous|press`: one step or press of the keys or a game
    // controller, then a frame; `pad hold`, `pad let-go`: Enter or A held down or let go, then a
    // frame; `pad move DX DY SECONDS`: the stick held so (-1..1 each way) for SECONDS, then let go.
    RegisterScriptCommand("pad", [](ScriptRunner& r, const std::vector<std::string>& args) {
        engine::Input::Pad& pad = r.runtime().input.pad;
        const std::string what = args.empty() ? "" : args[0];
        if (args.size() == 1) {
            if (what == "up") pad.up = true;
            else if (what == "down") pad.down = true;
            else if (what == "left") pad.left = true;
            else if (what == "right") pad.right = true;
            else if (what == "next") pad.next = true;
            else if (what == "previous") pad.previous = true;
            else if (what == "press") pad.press = pad.held = true;
            else if (what == "hold") pad.held = true;
            else if (what == "let-go") pad.held = false;
            else throw ScriptError("pad takes up, down, left, right, next, previous, press, hold, let-go or move");
            r.Frames(1);
            if (what == "press") {
                pad.held = false;
                r.Frames(1);
            }
            return;
        }
        if (what != "move" || args.size() != 4) throw ScriptError("pad move needs DX DY SECONDS");
        try {
            pad.move = {std::stof(args[1]), std::stof(args[2])};
            const int frames = std::max(1, static_cast<int>(std::lround(std::stof(args[3]) * 60)));
            r.Frames(frames);
        } catch (const std::logic_error&) {
            throw ScriptError("pad move needs DX DY SECONDS as numbers");
        }
        pad.move = {0, 0};
        r.Frames(1);
    });
    RegisterScriptCommand("tap-fish", [](ScriptRunner& run, const std::vector<std::string>& args) {
        if (args.size() != 1 || args[0].empty() || args[0].find_first_not_of("0123456789") != std::string::npos)
            throw ScriptError("tap-fish takes the fish's place in the tank's list: 0, 1, ...");
        const size_t n = std::stoul(args[0]);
        auto* tank = run.runtime().FindObjectOfType<FishTank>();
        auto* cam = run.runtime().FindObjectOfType<engine::Camera>();
        if (!tank || !cam) throw ScriptError("tap-fish: no tank is shown");
        if (n >= tank->AllFishes.size() || !tank->AllFishes[n])
            throw ScriptError("tap-fish: the tank has " + std::to_string(tank->AllFishes.size()) + " fish");
        const engine::Vec3 s = cam->WorldToScreen(tank->AllFishes[n]->transform().position());
        run.Tap({s.x, s.y});
    });
}

// The game's log lines go to a file in the state folder; the terminal keeps what a player must
// read (warnings, errors, the commands' own messages), and everything with --verbose.
struct LogFile {
    explicit LogFile(bool verbose) {
        const std::string state = engine::StateFolder();
        if (!state.empty() && engine::Log::OpenFile(state + "/tankful.log")) engine::Log::SetVerbose(verbose);
    }
    ~LogFile() { engine::Log::CloseFile(); }
};

int RunGame(const Args& a, std::ostream& out, std::ostream& err) {
    LogFile logFile(a.verbose);
    ContentLookup content = FindContent(ThisProgramsPlaces());
    if (content.dir.empty()) {
        err << MissingContentText(content);
        return 2;
    }
    engine::SpriteLibrary::SetContentDir(content.dir);

    // The script is read and checked before anything starts, so a typo costs nothing.
    std::optional<Script> script;
    if (a.scriptFile) {
        std::string why;
        auto text = ReadScriptFile(*a.scriptFile, why);
        if (!text) {
            err << "tankful: " << why << '\n';
            return 2;
        }
        RegisterGameScriptCommands();
        ScriptParseResult parsed = ParseScript(*text);
        if (!parsed.script) {
            err << "tankful: " << FormatScriptError(*a.scriptFile, parsed.errorLine, parsed.errorText, parsed.error)
                << '\n';
            return 1;
        }
        script = std::move(parsed.script);
    }

    const std::string path = a.prefsFile ? *a.prefsFile : engine::Prefs::DefaultPath();
    // One game per store, taken before the store is even opened: a second copy changes nothing.
#ifdef __EMSCRIPTEN__
    UseThePagesStoreLock();
    TakeThePagesLanguages();
#endif
    engine::StoreLockResult lock = engine::LockStore(path);
    if (lock.outcome == engine::StoreLockResult::Outcome::Busy) {
        err << "tankful: " << kAlreadyRunning << '\n';
        return kExitAlreadyRunning;
    }
    if (lock.outcome == engine::StoreLockResult::Outcome::Failed) throw engine::PrefsError("Prefs: " + lock.error);
    // Without a font the game would show no word at all.
    if (!platform::FontFiles::Find().body.found()) {
        err << "tankful: no font found: install the packages fonts-quicksand and fonts-comfortaa (or fonts-dejavu-core)\n";
        return 2;
    }
    // The window before the store: where it cannot open, no store and no backup are made.
    const bool offscreen = a.headless;
    std::string why;
    auto platform = platform::SdlPlatform::Create(
        offscreen ? platform::SdlPlatform::Mode::Offscreen : platform::SdlPlatform::Mode::Window,
        a.windowWidth.value_or(0), a.windowHeight.value_or(0), false, &why);
    if (!platform) {
        err << "tankful: cannot start " << (offscreen ? "the offscreen renderer: " : "the window: ") << why << '\n';
        return 1;
    }
    // A restore killed halfway left the store moved aside: it comes back, never an empty store.
    // Then what killed copies left behind goes.
    const std::optional<std::string> putBack = engine::PutBackMovedAside(path);
    for (const std::string& left : engine::RemoveLeftovers(path))
        engine::Log::Line("Prefs: removed " + left + ", left by a copy that did not finish");
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(path);
    if (putBack && prefs->RecoveredHow() == engine::Prefs::Recovery::None)
        prefs->NoteRecovery(engine::Prefs::Recovery::PutBack, *putBack);
#ifdef __EMSCRIPTEN__
    if (!script) ReplayPageJournal(*prefs);
#endif
    engine::Runtime::Options options;
    options.prefs = prefs.get();
    engine::ManualWallClock* virtualClock = nullptr;
    if (script) {
        // A scripted run starts at the moment its first line sets the clock to, or else at the real
        // local time, then moves only with its frames. The store and the first scene see that
        // clock from the start, so a run that sets its date plays the same on any real day.
        auto c = std::make_unique<engine::ManualWallClock>(
            OpeningClock(*script).value_or(engine::SystemWallClock().NowTicks()));
        virtualClock = c.get();
        options.wallClock = std::move(c);
    }
    // The latest moment the clock has shown is kept from the start (core/SavedClock.h).
    if (virtualClock) SavedClock::Witness(*prefs, *virtualClock);
    else SavedClock::Witness(*prefs, engine::SystemWallClock());
    // A scripted run repeats itself unless told otherwise; a player's game differs every time.
    if (a.seed) options.seed = *a.seed;
    else if (!script) options.seed = TimeSeed();

    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    engine::Runtime& rt = *runtime;
    rt.wallClock().regionalFormat = platform::EnvironmentDateTimeFormat();
    DailyBackup::Start(rt);  // on the game's clock, at start and a day later in a game left open
    ClockWitness::Start(rt);  // the latest moment seen, kept on every screen
    Comfort::ApplyStored(rt);
    PlayerLanguage::ApplyStored(rt);
    scenes::RegisterAll(rt);
    const std::string start = a.startScene ? *a.startScene : scenes::DefaultStartScene(rt);
    if (!rt.HasScene(start)) {
        err << "tankful: there is no scene named \"" << start << "\"\n";
        return 2;
    }

    if (!offscreen && WindowMode::Stored(rt)) platform->SetFullScreen(true);  // as the player left it
    platform->AttachAudio(rt.audio());
    rt.urlOpener = [p = platform.get()](const std::string& url) { return p->OpenURL(url); };
    ConnectWindow(rt, *platform);
    AudioGuard audioGuard{platform};

    rt.saveWorldPicture = [&rt, p = platform.get()](const std::string& png, int w, int h) {
        return p->SaveWorldPicture(rt, png, w, h);
    };
    rt.input.screen = platform->ScreenSize();  // the scenes are built for the screen's shape
    scenes::StartIn(rt, start);
    if (a.calm) {
        if (auto* calm = rt.FindObjectOfType<AmbientMode>()) calm->Enter();
        else engine::Log::Line("--calm: the scene " + start + " has no calm mode (the tank screen has)");
    }
#ifdef __EMSCRIPTEN__
    // The page's own loop calls the frames from now on; main returns to the browser.
    if (!script && !offscreen) {
        StartBrowserLoop(std::move(lock.lock), std::move(prefs), std::move(runtime), std::move(platform));
        return 0;
    }
#endif
    int code = script ? ScriptLoop(rt, *platform, *virtualClock, *script, *a.scriptFile, offscreen, out, err)
                      : offscreen ? HeadlessLoop(rt, *platform) : WindowLoop(rt, *platform);
    rt.LeaveScene();  // what a screen does when it goes (a tank's thumbnail) also happens on quitting
    return code;
}

}  // namespace

void ConnectWindow(engine::Runtime& rt, platform::SdlPlatform& p) {
    if (!p.HasWindow()) return;
    rt.isFullScreen = [&p] { return p.IsFullScreen(); };
    rt.setFullScreen = [&p](bool on) { p.SetFullScreen(on); };
    p.onEnterBackground = [&rt] { rt.EnterBackground(); };
}

bool WindowFrame(engine::Runtime& rt, platform::SdlPlatform& p, double& last) {
    if (!p.PollEvents(rt.input) || rt.input.quitRequested) return false;
    if (rt.input.fullScreenKey) WindowMode::Toggle(rt);
    double start = p.Now();
    float dt = static_cast<float>(std::clamp(start - last, 0.0, static_cast<double>(kMaxRealDelta)));
    last = start;
    rt.Step(dt);
    p.Render(rt);
    return !rt.quitRequested;
}

// ---- Run -------------------------------------------------------------------------------------

int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    ParseResult parsed = ParseArgs(words);
    if (!parsed.args) {
        err << "tankful: " << parsed.error << "\n" << SynopsisText() << "Try tankful --help for more.\n";
        return 2;
    }
    const Args& a = *parsed.args;
    try {
        auto store = [&] { return a.prefsFile ? *a.prefsFile : engine::Prefs::DefaultPath(); };
        switch (a.mode) {
            case Args::Mode::Help: out << UsageText(); return 0;
            case Args::Mode::Version: out << VersionText(); return 0;
            case Args::Mode::PrefsDump: return PrefsDump(store(), out);
            case Args::Mode::PrefsGet: return PrefsGet(store(), a.key, out, err);
            case Args::Mode::PrefsSet: return PrefsSet(store(), a.key, a.type, a.value, err);
            case Args::Mode::PrefsExport: return PrefsExport(store(), a.file, out, err);
            case Args::Mode::Photo: return PhotoCommand(a, store(), out, err);
            case Args::Mode::PrefsImport:
            case Args::Mode::Restore: {
                // A running game would write its own state over what these bring in.
                std::unique_ptr<engine::StoreLock> lock;
                if (auto refused = HoldStoreForWriting(store(), lock, err)) return *refused;
                return a.mode == Args::Mode::Restore ? RestoreCommand(store(), a.file, out, err)
                                                     : PrefsImport(store(), a.file, out, err);
            }
            case Args::Mode::Backup: return BackupCommand(store(), a.file, out, err);
            case Args::Mode::Game: return RunGame(a, out, err);
        }
    } catch (const engine::PrefsError& e) {
        err << "tankful: " << e.what() << '\n';
        return 3;
    } catch (const std::exception& e) {
        err << "tankful: stopped by an unexpected fault: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

int Run(int argc, char** argv) {
    // Files are read the way the platform reads them: from an app package on a phone; fonts are
    // found as the desktop finds them.
    engine::UseFileReader(std::make_shared<platform::SdlFiles>());
    platform::UseSystemFonts();
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    return Run(words, std::cout, std::cerr);
}

}  // namespace app
