// The browser build's main loop: the page calls one frame per animation frame. main() has
// returned by then, so the game's objects live on the heap for as long as the page does.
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
#include "platform/sdl/SdlPlatform.h"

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

struct BrowserGame {
    std::unique_ptr<engine::StoreLock> lock;           // held for as long as the game runs
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::Runtime> rt;               // uses prefs
    std::unique_ptr<platform::SdlPlatform> platform;   // feeds rt's mixer until detached
    double last = 0;
    bool shown = false;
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

void Frame(void*) {
    if (!gGame) return;
    // The page's animation frames come at the screen's rate; a lower rate the game asks for
    // skips some of them.
    const float fps = gGame->rt->PacedFramesPerSecond();
    if (fps > 0 && gGame->platform->Now() - gGame->last < 1.0 / fps - 0.004) return;
    try {
        if (!WindowFrame(*gGame->rt, *gGame->platform, gGame->last)) return Stop("");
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

void StartBrowserLoop(std::unique_ptr<engine::StoreLock> lock, std::unique_ptr<engine::Prefs> prefs,
                      std::unique_ptr<engine::Runtime> rt, std::unique_ptr<platform::SdlPlatform> platform) {
    gGame = new BrowserGame{std::move(lock), std::move(prefs), std::move(rt), std::move(platform)};
    gGame->last = gGame->platform->Now();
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

// Where the middle of the first visible object of that name is drawn: "x y" as parts of the
// screen's width and height (origin top left; the game's logical screen fills the canvas) (the page scales them to the canvas), or "" when none is shown. The caller
// frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tankful_locate(const char* name) {
    std::string text;
    if (app::gGame && name) {
        if (engine::GameObject* o = app::FindVisible(*app::gGame->rt, name))
            if (auto r = app::ScreenRectOf(*app::gGame->rt, *o))
                text = std::to_string((r->min.x + r->max.x) / 2 / app::gGame->rt->input.screen.x) + ' ' +
                       std::to_string((r->min.y + r->max.y) / 2 / app::gGame->rt->input.screen.y);
    }
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    if (c) std::memcpy(c, text.c_str(), text.size() + 1);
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
