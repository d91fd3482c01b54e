// Playing with a game controller or the keyboard alone: a virtual controller (SDL's own, as a
// plugged-in pad reports itself) steps a ring through the home screen and a shop in reading
// order and presses with A; in the tank, the keys move a pointer that cleans the glass.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/texts.h"
#include "engine/ui.h"
#include "platform/sdl/PointerInput.h"
#include "tests/home/home_fixture.h"

namespace {

using engine::Component;

// A controller attached through SDL, whose buttons the test presses.
class VirtualPad {
public:
    VirtualPad() {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Tankful test pad";
        index_ = SDL_JoystickAttachVirtualEx(&d);
        joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    }
    ~VirtualPad() {
        if (joystick_) SDL_JoystickClose(joystick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool ok() const { return joystick_ != nullptr; }
    void Set(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

class PadPlay : public home_test::HomeScreen {
public:
    VirtualPad pad;
    platform::PointerInput input;

    // SDL's events into the game's input, as the window's loop hands them over.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.Handle(e, h.rt().input);
    }
    void Push(SDL_GameControllerButton b) {
        pad.Set(b, true);
        Pump();
        h.Frames(1);
        pad.Set(b, false);
        Pump();
        h.Frames(1);
    }
    std::string Focused() {
        Component* c = h.rt().events().focused();
        return c ? c->gameObject().name : "<none>";
    }
    // The names along a row of D-pad presses, starting where the ring is.
    std::vector<std::string> Walk(SDL_GameControllerButton b, int steps) {
        std::vector<std::string> names{Focused()};
        for (int i = 0; i < steps; ++i) {
            Push(b);
            names.push_back(Focused());
        }
        return names;
    }
    bool Inside(const std::string& ancestor) {
        Component* c = h.rt().events().focused();
        for (auto* o = c ? &c->gameObject() : nullptr; o; o = o->transform().parent())
            if (o->name == ancestor) return true;
        return false;
    }
};

TEST_F(PadPlay, TheDpadWalksHomeAndAPressesWhatTheRingIsOn) {
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    h.prefs().SetInt(Keys::kAdSettingFirst, 1);
    OpenHome();
    Pump();  // the controller is plugged in
    EXPECT_EQ(input.controllers(), 1);
    EXPECT_EQ(Focused(), "<none>");

    // The first press shows the ring on what the screen is about: the tank list's entry.
    Push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(Inside(List().TankParent->name)) << Focused();

    // Tab goes through every control in reading order (rows from the top, each from the left),
    // and Shift+Tab comes back.
    const std::vector<Component*> order = h.rt().events().Focusables();
    const std::vector<std::string> want{"SettingBtn", "OpenBonusPanel", "OpenStore", "button", "OpenFunFacts",
                                        "OpenWheelPanel", "OpenAlbum", "MoreGamesClick", "RateUSManager"};
    std::vector<std::string> names;
    for (Component* c : order) names.push_back(c->gameObject().name);
    EXPECT_EQ(names, want);
    engine::Input::Pad& keys = h.rt().input.pad;
    for (size_t i = 1; i <= order.size(); ++i) {
        keys.next = true;
        h.Frames(1);
        EXPECT_EQ(Focused(), want[(3 + i) % want.size()]);
    }
    keys.previous = true;
    h.Frames(1);
    EXPECT_EQ(Focused(), "OpenStore");
    keys.next = true;
    h.Frames(1);
    ASSERT_EQ(Focused(), "button");

    // Right goes to the right-hand column, up from there to the gear; A opens the settings,
    // whose controls then take the ring.
    Push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(Focused(), "OpenStore");
    Push(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Focused(), "SettingBtn");
    Push(SDL_CONTROLLER_BUTTON_A);
    h.Seconds(0.6f);
    EXPECT_TRUE(Inside("Settings")) << Focused();
    Push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(Inside("Settings")) << Focused();

    // B is the back key, as Escape is.
    pad.Set(SDL_CONTROLLER_BUTTON_B, true);
    Pump();
    EXPECT_TRUE(h.rt().input.backDown);
    h.Frames(1);
    pad.Set(SDL_CONTROLLER_BUTTON_B, false);
    Pump();
    EXPECT_FALSE(h.rt().input.backDown);
}

TEST_F(PadPlay, InAShopTheRingStaysOnTheShopAndABuys) {
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    Open("Tank02");
    Pump();
    TapUI("OpenFishPanel");
    h.Seconds(0.8);
    Push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Only the shop's controls are in reach: the bar and the tank's buttons are behind it.
    for (Component* c : h.rt().events().Focusables()) {
        bool inShop = false;
        for (auto* o = &c->gameObject(); o; o = o->transform().parent()) inShop = inShop || o->name == "FishPanel";
        EXPECT_TRUE(inShop) << c->gameObject().name << " is in reach behind the shop";
    }
    // Down goes from an entry to the one below it (the same column), and A buys it.
    const int fishBefore = h.prefs().GetInt(Keys::FishCount("Tank02"), 0);
    // The ring starts on the entry nearest the middle of the screen: the shop's first column.
    EXPECT_EQ(Focused().rfind("FishList", 0), 0u) << Focused();
    const auto top = h.rt().events().focused()->GetComponent<engine::UIRect>()->ScreenRect();
    Push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    const auto below = h.rt().events().focused()->GetComponent<engine::UIRect>()->ScreenRect();
    EXPECT_GT(below.min.y, top.max.y);
    EXPECT_NEAR((below.min.x + below.max.x) / 2, (top.min.x + top.max.x) / 2, 4);
    EXPECT_EQ(h.rt().events().focused()->gameObject().transform().parent()->name, "FishListContent");
    Push(SDL_CONTROLLER_BUTTON_A);
    h.Seconds(0.5);
    EXPECT_EQ(h.prefs().GetInt(Keys::FishCount("Tank02"), 0), fishBefore + 1);
}

// The keyboard alone cleans the glass: Tab to the cleaning button, Enter, then the arrow keys
// move the pointer while Space holds it down.
TEST_F(PadPlay, TheKeyboardAloneCleansTheGlass) {
    Open("Tank02");
    h.AdvanceClock(3 * 24 * 3600.0);
    h.Frames(3);
    ASSERT_TRUE(Shown("CleanBtn"));
    engine::Input::Pad& keys = h.rt().input.pad;
    for (int i = 0; i < 40 && Focused() != "CleanBtn"; ++i) {
        keys.next = true;
        h.Frames(1);
    }
    ASSERT_EQ(Focused(), "CleanBtn");
    keys.press = keys.held = true;
    h.Frames(1);
    keys.held = false;
    h.Frames(1);
    ASSERT_TRUE(M().CleanMode);
    engine::ScratchOff& glass = *M().scratchMngr.get();
    const float before = glass.erasedFraction();
    engine::Vec2 at;
    EXPECT_FALSE(h.rt().events().PadPointerAt(at));
    // Hold Space and sweep right, then down and back: the pointer scratches as a finger would.
    keys.held = true;
    keys.move = {1, 0};
    h.Seconds(1.5);
    keys.move = {0, 1};
    h.Seconds(0.3);
    keys.move = {-1, 0};
    h.Seconds(1.5);
    ASSERT_TRUE(h.rt().events().PadPointerAt(at));
    EXPECT_GT(glass.erasedFraction(), before + 0.05f);
    keys.held = false;
    keys.move = {0, 0};
    h.Frames(2);
    EXPECT_FALSE(h.rt().input.pointerHeld);
}

// Feeding too: Tab to the feed button, Enter, then Space drops food where the pointer is.
TEST_F(PadPlay, TheKeyboardAloneFeeds) {
    Open("Tank02");
    h.Frames(2);
    engine::Input::Pad& keys = h.rt().input.pad;
    for (int i = 0; i < 40 && Focused() != "ToggleFeedTime"; ++i) {
        keys.next = true;
        h.Frames(1);
    }
    ASSERT_EQ(Focused(), "ToggleFeedTime");
    keys.press = keys.held = true;
    h.Frames(1);
    keys.held = false;
    h.Frames(1);
    ASSERT_TRUE(M().FeedMode);
    const float before = h.prefs().GetFloat(Keys::kFishFood, 1);
    keys.move = {0, 0.5f};  // a little down into the water
    h.Seconds(0.3f);
    keys.move = {0, 0};
    keys.press = keys.held = true;
    h.Frames(1);
    keys.held = false;
    h.Frames(2);
    EXPECT_LT(h.prefs().GetFloat(Keys::kFishFood, 1), before);
}

// The naming keyboard without a finger: Tab and Enter reach the layer key and press it, then the
// D-pad walks to an accented letter and A presses it; the viewer does not keep the D-pad or A for
// its caret while the ring is out.
TEST_F(PadPlay, TheKeysAndTheDpadReachTheAccentedLetters) {
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    h.rt().texts().SetLanguage("de", engine::ContentFile("lang"));
    OpenHome();
    Pump();
    List().ClickAddButton();
    TapUI("fishTankInputName");
    h.Frames(1);
    ASSERT_TRUE(Viewer().focused());
    engine::Input::Pad& keys = h.rt().input.pad;
    for (int i = 0; i < 60 && Focused() != "Layer"; ++i) {
        keys.next = true;
        h.Frames(1);
    }
    ASSERT_EQ(Focused(), "Layer");
    keys.press = true;
    h.Frames(2);
    ASSERT_TRUE(Shown("\xC3\x96")) << "the accent layer shows";  // Ö
    EXPECT_EQ(Viewer().text, "");

    // Step by step towards a key, as a player looking at the ring would.
    auto walkTo = [&](const std::string& key) {
        for (int i = 0; i < 20 && Focused() != key; ++i) {
            const engine::Rect2 at = h.rt().events().focused()->GetComponent<engine::UIRect>()->ScreenRect();
            const engine::Vec2 d = Centre(key) - (at.min + at.max) * 0.5f;
            Push(std::abs(d.y) > std::abs(d.x)
                     ? (d.y < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN)
                     : (d.x < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
        }
        return Focused();
    };
    ASSERT_EQ(walkTo("\xC3\x96"), "\xC3\x96");
    Push(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Viewer().text, "\xC3\x96");
    Push(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Viewer().text, "\xC3\x96\xC3\x96") << "the ring stays on the key for another press";
    EXPECT_FALSE(Viewer().focused());
    // A finger puts the ring away, and the viewer takes the keys again for its caret.
    Key("\xC3\x9C");  // Ü
    h.Frames(1);
    EXPECT_TRUE(Viewer().focused());
    EXPECT_EQ(Viewer().text, "\xC3\x96\xC3\x96\xC3\x9C");
}

}  // namespace
