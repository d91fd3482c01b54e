// Full screen: F11 and Alt+Enter switch the real window and store the choice, the next window
// opens as the last one was left, and the settings switch does the same.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/App.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/WindowSize.h"
#include "shell/WindowMode.h"
#include "tests/support/harness.h"

namespace {

using platform::SdlPlatform;

void PressKey(SDL_Scancode sc, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

TEST(SdlWindow, FullScreenFollowsTheKeysAndTheStoredChoice) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    tk_test::Harness h;
    engine::Runtime& rt = h.rt();
    auto p = SdlPlatform::Create(SdlPlatform::Mode::Window, 0, 0, WindowMode::Stored(rt));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->IsFullScreen());
    app::ConnectWindow(rt, *p);
    double last = p->Now();
    PressKey(SDL_SCANCODE_F11, KMOD_NONE);
    ASSERT_TRUE(app::WindowFrame(rt, *p, last));
    EXPECT_TRUE(p->IsFullScreen());
    EXPECT_EQ(rt.prefs().GetInt(Keys::kFullScreen, 0), 1);

    // The next start opens full screen; Alt+Enter goes back to a window and is not an Enter.
    rt.isFullScreen = nullptr;
    rt.setFullScreen = nullptr;
    p.reset();
    p = SdlPlatform::Create(SdlPlatform::Mode::Window, 0, 0, WindowMode::Stored(rt));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->IsFullScreen());
    app::ConnectWindow(rt, *p);
    PressKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    ASSERT_TRUE(p->PollEvents(rt.input));
    EXPECT_TRUE(rt.input.fullScreenKey);
    EXPECT_FALSE(rt.input.enterKey);
    rt.input.EndFrame();
    PressKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    ASSERT_TRUE(app::WindowFrame(rt, *p, last));
    EXPECT_FALSE(p->IsFullScreen());
    EXPECT_EQ(rt.prefs().GetInt(Keys::kFullScreen, 1), 0);

    // The settings switch goes through the same choice.
    WindowMode::Toggle(rt);
    EXPECT_TRUE(p->IsFullScreen());
    EXPECT_TRUE(WindowMode::Stored(rt));
    rt.isFullScreen = nullptr;
    rt.setFullScreen = nullptr;
}

// The window opens at the screen's scale, within the desktop's usable area, keeping 16:9.
TEST(WindowSize, OpensAtTheScreensScaleWithinTheDesktop) {
    struct Case {
        float dpi;
        const char* gdkScale;
        int usableW, usableH;
        int w, h;
    } cases[] = {
        {96, nullptr, 1920, 1050, 1280, 720},   // an ordinary screen
        {192, nullptr, 3840, 2130, 2560, 1440},  // a 4K screen at 192 dpi
        {144, nullptr, 2560, 1400, 1920, 1080},  // 150 %
        {192, nullptr, 2560, 1400, 2488, 1400},  // too little room: shrunk, still 16:9
        {0, nullptr, 0, 0, 1280, 720},           // nothing known
        {96, "2", 3840, 2130, 2560, 1440},       // GDK_SCALE wins over the dpi
        {96, "x", 1920, 1050, 1280, 720},        // and a bad one is passed over
        {96, nullptr, 1024, 600, 1024, 576},     // a small netbook
    };
    for (const Case& c : cases) {
        platform::PixelSize s =
            platform::DefaultWindowSize(platform::ScaleFor(c.dpi, c.gdkScale), c.usableW, c.usableH);
        EXPECT_EQ(s.w, c.w) << c.dpi << " dpi in " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(s.h, c.h) << c.dpi << " dpi in " << c.usableW << "x" << c.usableH;
    }
}

}  // namespace
