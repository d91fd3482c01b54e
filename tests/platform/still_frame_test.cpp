// A still screen in a window costs what a still window costs: a frame just like the one on the
// screen is neither drawn nor shown again, and whatever changes is shown at once, the picture
// then being the one a whole new drawing makes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/ui.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/home/home_fixture.h"

namespace {

std::vector<uint32_t> WindowPixels() {
    SDL_Window* win = nullptr;  // the one window there is
    for (Uint32 id = 1; id < 256 && !win; ++id) win = SDL_GetWindowFromID(id);
    SDL_Renderer* r = win ? SDL_GetRenderer(win) : nullptr;
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) return {};
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) != 0) return {};
    return px;
}

// The real home screen (the fixture of the home tests) drawn in a real window.
struct StillHome : home_test::HomeScreen {
    std::unique_ptr<platform::SdlPlatform> window;
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(window->PollEvents(h.rt().input));
            h.rt().Step(1 / 60.0f);
            window->Render(h.rt());
        }
    }
    void TestBody() override {}
};

}  // namespace

TEST(SdlWindow, AStillHomeShowsNothingNewAndAChangeIsShownAsAWholeDrawingWouldShowIt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    StillHome home;
    auto& h = home.h;
    auto& window = home.window;
    auto Frames = [&](int n) { home.Frames(n); };
    engine::Comfort c = h.rt().comfort();
    c.reducedMotion = true;  // the screen's own small motions (a pulsing hint) stand still
    h.rt().SetComfort(c);
    window = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window);
    ASSERT_TRUE(window);
    home.OpenHome();
    Frames(90);  // the panels of a first visit come and go, pictures arrive
    home.LookPastTheBonus();
    // The window's own events (shown, exposed) may come late on a busy display: settled once
    // a second has gone by without a frame shown.
    for (int quiet = 0, frames = 0; quiet < 60 && frames < 900; ++frames) {
        const long long before = window->presentedFrames();
        Frames(1);
        quiet = window->presentedFrames() == before ? quiet + 1 : 0;
    }

    // 120 still frames show nothing (counted where the window shows a frame). On a busy machine
    // the display may still send a late event that asks for one redraw: then the next 120 are
    // counted, three times at most.
    long long shown = window->presentedFrames();
    for (int tries = 0; tries < 3; ++tries) {
        shown = window->presentedFrames();
        Frames(120);
        if (window->presentedFrames() == shown) break;
    }
    EXPECT_EQ(window->presentedFrames(), shown);
    const std::vector<uint32_t> still = WindowPixels();
    ASSERT_FALSE(still.empty());

    // A change, however small, is shown in the next frame.
    engine::Text* label = nullptr;
    for (engine::Text* t : h.rt().FindObjectsOfType<engine::Text>())
        if (!t->text.empty() && t->gameObject().activeInHierarchy()) label = t;
    ASSERT_NE(label, nullptr);
    label->text += "!";
    Frames(1);
    EXPECT_GT(window->presentedFrames(), shown);
    const std::vector<uint32_t> changed = WindowPixels();
    EXPECT_NE(changed, still);

    // And what the window holds then is what a whole new drawing of it makes.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    const long long beforeExpose = window->presentedFrames();
    SDL_PushEvent(&exposed);
    Frames(1);
    EXPECT_GT(window->presentedFrames(), beforeExpose);
    EXPECT_EQ(WindowPixels(), changed);
}
