// The browser build's main loop: the page calls one frame per animation frame. main() has
// returned by then, so the game's objects live on the heap for as long as the page does.
//
// A page can be reloaded or left at any moment, and IndexedDB takes a while to hold a flushed
// store. So each frame that committed a change also writes what changed (keys and values) to
// the page's journal (tools/web/pre.js keeps it in localStorage, synchronously, until the store
// holding it has reached IndexedDB); at start the journal is played over the store again.
// Quit goes back to the splash screen (a page has no exit); the browser's back gesture is the
// back key.
//
// The page (tools/web/) talks to the game through two calls: Module.gameStarted() after the first
// frame is shown, Module.gameStopped(text) when the game ends or stops on a fault; and reads the
// saved state back with tankful_saved_state(); tests find what to tap with tankful_locate() and
// tankful_objects().
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/SceneQuery.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/store_lock.h"
#include "engine/texts.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/AllScenes.h"
#include "shell/ExitPanel.h"

namespace app {
namespace {

// The page takes the store's Web Lock (tools/web/pre.js) before main starts, and a second tab
// waits for it; the game's lock is that one, and letting it go lets the page drop the Web Lock.
class PageStoreLock : public engine::StoreLock {
public:
    ~PageStoreLock() override { EM_ASM({ if (Module.releaseStore) Module.releaseStore(); }); }
};

engine::StoreLockResult LockThroughThePage(const std::string&, double) {
    engine::StoreLockResult r;
    if (EM_ASM_INT({ return Module.storeHeld ? 1 : 0; })) {
        r.outcome = engine::StoreLockResult::Outcome::Taken;
        r.lock = std::make_unique<PageStoreLock>();
    } else {
        r.outcome = engine::StoreLockResult::Outcome::Busy;
    }
    return r;
}

// The journal's form of a value: [0, int], [1, float] or [2, string].
nlohmann::json JournalValue(const engine::Prefs::Value& v) {
    switch (v.type) {
        case engine::Prefs::Type::Int: return nlohmann::json::array({0, v.i});
        case engine::Prefs::Type::Float: return nlohmann::json::array({1, v.f});
        case engine::Prefs::Type::String: return nlohmann::json::array({2, v.s});
    }
    return nullptr;
}

using Snapshot = std::map<std::string, engine::Prefs::Value>;

Snapshot SnapshotOf(const engine::Prefs& prefs) {
    Snapshot s;
    for (auto& [k, v] : prefs.All()) s.emplace(k, v);
    return s;
}

bool Same(const engine::Prefs::Value& a, const engine::Prefs::Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case engine::Prefs::Type::Int: return a.i == b.i;
        case engine::Prefs::Type::Float: return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case engine::Prefs::Type::String: return a.s == b.s;
    }
    return false;
}

struct BrowserGame {
    std::unique_ptr<engine::StoreLock> lock;           // held for as long as the game runs
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::Runtime> rt;               // uses prefs
    std::unique_ptr<platform::SdlPlatform> platform;   // feeds rt's mixer until detached
    double last = 0;
    bool shown = false;
    Snapshot journaled;        // the store as the journal last saw it
    uint64_t journaledAt = 0;  // its count of durable commits then
    ~BrowserGame() {
        if (platform) platform->DetachAudio();
        platform.reset();
        rt.reset();
        prefs.reset();
        lock.reset();
    }
};

BrowserGame* gGame = nullptr;

void Stop(const std::string& why) {
    emscripten_cancel_main_loop();
    try {
        gGame->rt->LeaveScene();  // what a screen does when it goes also happens on quitting
    } catch (const std::exception& e) {
        engine::Log::Line(std::string("Leaving the screen failed: ") + e.what());
    }
    delete gGame;
    gGame = nullptr;
    if (!why.empty()) engine::Log::Line(why);
    EM_ASM({ if (Module.gameStopped) Module.gameStopped(UTF8ToString($0)); }, why.c_str());
}

// What the frame's commits changed goes to the page's journal before the frame returns.
void JournalChanges(BrowserGame& g) {
    const uint64_t commits = g.prefs->DurableCommits();
    if (commits == g.journaledAt) return;
    g.journaledAt = commits;
    Snapshot now = SnapshotOf(*g.prefs);
    nlohmann::json changes = nlohmann::json::object();
    for (const auto& [k, v] : now) {
        auto was = g.journaled.find(k);
        if (was == g.journaled.end() || !Same(was->second, v)) changes[k] = JournalValue(v);
    }
    for (const auto& [k, v] : g.journaled)
        if (!now.count(k)) changes[k] = nullptr;
    g.journaled = std::move(now);
    if (changes.empty()) return;
    const std::string text = changes.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EM_ASM({ if (Module.journalAdd) Module.journalAdd(UTF8ToString($0)); }, text.c_str());
}

// Quit on a page: the exit panel goes at once and the game starts over at its splash screen.
void BackToSplash(engine::Runtime& rt) {
    rt.quitRequested = false;
    if (ExitPanel* exit = ExitPanel::instance.get()) {
        exit->PanelIn = false;
        if (auto* bg = exit->BlockBG.get()) bg->SetActive(false);
        if (auto* panel = exit->Panel.get()) {
            if (auto* hidden = exit->Pos[0].get()) panel->transform().SetPosition(hidden->transform().position());
            panel->SetActive(false);
        }
    }
    rt.LoadScene(scenes::DefaultStartScene(rt));
}

void Frame(void*) {
    if (!gGame) return;
    // The page's animation frames come at the screen's rate; a lower rate the game asks for
    // skips some of them.
    const float fps = gGame->rt->PacedFramesPerSecond();
    if (fps > 0 && gGame->platform->Now() - gGame->last < 1.0 / fps - 0.004) return;
    try {
        const bool going = WindowFrame(*gGame->rt, *gGame->platform, gGame->last);
        JournalChanges(*gGame);
        if (!going) {
            if (!gGame->rt->quitRequested) return Stop("");
            BackToSplash(*gGame->rt);
        }
    } catch (const engine::PrefsError& e) {
        return Stop(std::string("The game stopped: the saved game cannot be written (") + e.what() + ")");
    } catch (const std::exception& e) {
        return Stop(std::string("The game stopped on an unexpected fault: ") + e.what());
    }
    if (!gGame->shown) {
        gGame->shown = true;
        EM_ASM({ if (Module.gameStarted) Module.gameStarted(); });
    }
}

}  // namespace

void UseThePagesStoreLock() { engine::SetStoreLockProvider(LockThroughThePage); }

void TakeThePagesLanguages() {
    char list[256] = {0};
    EM_ASM(
        {
            var l = (typeof navigator !== 'undefined' && (navigator.languages || [navigator.language])) || [];
            stringToUTF8(l.filter(function(x) { return !!x; }).join(':'), $0, $1);
        },
        list, static_cast<int>(sizeof list));
    if (list[0]) setenv("LANGUAGE", list, 1);
}

size_t ReplayPageJournal(engine::Prefs& prefs) {
    char* raw = reinterpret_cast<char*>(static_cast<intptr_t>(EM_ASM_INT({
        var t = Module.journalText ? Module.journalText() : "";
        if (!t) return 0;
        var n = lengthBytesUTF8(t) + 1;
        var p = _malloc(n);
        stringToUTF8(t, p, n);
        return p;
    })));
    if (!raw) return 0;
    const std::string text(raw);
    std::free(raw);
    nlohmann::json changes = nlohmann::json::parse(text, nullptr, false);
    if (!changes.is_object()) {
        engine::Log::Line("The page's journal of recent saves is unreadable: left out");
        return 0;
    }
    size_t played = 0;
    engine::Prefs::Batch batch(prefs);
    for (const auto& [key, v] : changes.items()) {
        if (v.is_null()) {
            prefs.DeleteKey(key);
        } else if (v.is_array() && v.size() == 2 && v[0].is_number_integer()) {
            const int type = v[0].get<int>();
            if (type == 0 && v[1].is_number_integer()) prefs.SetInt(key, v[1].get<int32_t>());
            else if (type == 1 && v[1].is_number()) prefs.SetFloat(key, v[1].get<float>());
            else if (type == 2 && v[1].is_string()) prefs.SetString(key, v[1].get<std::string>());
            else continue;
        } else {
            continue;  // not a change this build wrote: the store keeps its own value
        }
        ++played;
    }
    batch.Commit();
    if (played) engine::Log::Line("Saves the page had not yet stored: " + std::to_string(played) + " keys played back");
    return played;
}

void StartBrowserLoop(std::unique_ptr<engine::StoreLock> lock, std::unique_ptr<engine::Prefs> prefs,
                      std::unique_ptr<engine::Runtime> rt, std::unique_ptr<platform::SdlPlatform> platform) {
    gGame = new BrowserGame{};
    gGame->lock = std::move(lock);
    gGame->prefs = std::move(prefs);
    gGame->rt = std::move(rt);
    gGame->platform = std::move(platform);
    gGame->last = gGame->platform->Now();
    gGame->journaled = SnapshotOf(*gGame->prefs);
    gGame->journaledAt = gGame->prefs->DurableCommits();
    // 0 frames a second: the browser's animation frames pace the game; main returns at once.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
}

}  // namespace app

// The saved state as JSON ({"key": value, ...}), for the page and its tests; the caller frees it.
// Empty braces before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE char* tankful_saved_state() {
    nlohmann::json out = nlohmann::json::object();
    if (app::gGame && app::gGame->prefs) {
        for (const auto& [key, v] : app::gGame->prefs->All()) {
            switch (v.type) {
                case engine::Prefs::Type::Int: out[key] = v.i; break;
                case engine::Prefs::Type::Float: out[key] = v.f; break;
                case engine::Prefs::Type::String: out[key] = v.s; break;
            }
        }
    }
    std::string text = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    if (c) std::memcpy(c, text.c_str(), text.size() + 1);
    return c;
}

// Where the first visible object of that name is drawn: "x y left top right bottom" (its middle,
// then its edges) as parts of the screen's width and height (origin top left; the game's logical
// screen fills the canvas, and the page scales them to it), or "" when none is shown. The caller
// frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tankful_locate(const char* name) {
    std::string text;
    if (app::gGame && name) {
        if (engine::GameObject* o = app::FindVisible(*app::gGame->rt, name))
            if (auto r = app::ScreenRectOf(*app::gGame->rt, *o)) {
                const engine::Vec2 screen = app::gGame->rt->input.screen;
                for (float v : {(r->min.x + r->max.x) / 2 / screen.x, (r->min.y + r->max.y) / 2 / screen.y,
                                r->min.x / screen.x, r->min.y / screen.y, r->max.x / screen.x, r->max.y / screen.y})
                    text += (text.empty() ? "" : " ") + std::to_string(v);
            }
    }
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    if (c) std::memcpy(c, text.c_str(), text.size() + 1);
    return c;
}

// The browser's back gesture (tools/web/pre.js): the back key, so the exit panel asks.
extern "C" EMSCRIPTEN_KEEPALIVE void tankful_back() {
    if (app::gGame) app::gGame->platform->PressBack();
}

// The language the game speaks ("de", "ru", "en"). The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tankful_language() {
    const std::string code = app::gGame ? app::gGame->rt->texts().language() : "";
    char* c = static_cast<char*>(std::malloc(code.size() + 1));
    if (c) std::memcpy(c, code.c_str(), code.size() + 1);
    return c;
}

// What a player sees of the running scene, one object a line (see DumpObjects). The caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tankful_objects() {
    std::ostringstream out;
    if (app::gGame) app::DumpObjects(*app::gGame->rt, out);
    std::string text = out.str();
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    if (c) std::memcpy(c, text.c_str(), text.size() + 1);
    return c;
}
#endif
