// Going to the background, where a phone may stop the game without another word: the tank
// screen keeps its thumbnail for the home list, and a window told that memory is short lets its
// pictures go and still draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "core/Thumbnails.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace {

using tank_test::TankScreen;

void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

TEST_F(TankScreen, GoingToTheBackgroundKeepsTheTanksThumbnail) {
    int pictures = 0;
    h.rt().saveWorldPicture = [&](const std::string& png, int, int) {
        ++pictures;
        std::filesystem::create_directories(std::filesystem::path(png).parent_path());
        std::ofstream(png) << "png";
        return true;
    };
    Open("Reef");
    EXPECT_FALSE(Thumbnails::Latest(h.prefs().Path(), "Reef"));
    h.rt().EnterBackground();
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(Thumbnails::Latest(h.prefs().Path(), "Reef"));
    h.rt().saveWorldPicture = nullptr;
}

TEST(SdlWindow, TheBackgroundAndLowMemoryWordsReachTheGame) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    tk_test::Harness h;
    engine::Runtime& rt = h.rt();
    auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window);
    ASSERT_TRUE(p);
    app::ConnectWindow(rt, *p);
    int kept = 0;
    rt.goingToBackground = [&] { ++kept; };
    Push(SDL_APP_WILLENTERBACKGROUND);
    ASSERT_TRUE(p->PollEvents(rt.input));
    EXPECT_EQ(kept, 1);
    Push(SDL_APP_LOWMEMORY);
    ASSERT_TRUE(p->PollEvents(rt.input));
    EXPECT_EQ(h.log().Count("short of memory"), 1);
    p->Render(rt);  // the painter made again draws on
    rt.goingToBackground = nullptr;
    rt.isFullScreen = nullptr;
    rt.setFullScreen = nullptr;
}

}  // namespace
