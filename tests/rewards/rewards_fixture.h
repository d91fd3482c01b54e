#pragma once
// A small home screen for the reward tests: the sound player, a canvas with a coin display,
// and both reward panels with their two buttons, built by the game's own scene set-up.
#include <optional>
#include <stdexcept>
#include <string>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "rewards/DailyBonus.h"
#include "rewards/SpinWheel.h"
#include "scenes/RewardPanels.h"
#include "scenes/SoundSetup.h"
#include "scenes/UiKit.h"
#include "shell/GameSound.h"
#include "tests/support/harness.h"

namespace tk_test {

class RewardsScreen {
public:
    explicit RewardsScreen(Harness& h) : h_(h) {}

    // The device's regional date-time format at every visit (a restart makes a fresh clock).
    std::optional<engine::DateTimeFormat> format;

    // Builds (or builds again, as a new visit) the screen and runs its first frame.
    void Enter() {
        if (format) h_.clock().regionalFormat = *format;
        h_.rt().RegisterScene("Home", [](engine::Runtime& rt) {
            scenes::AddGameSound(rt);
            auto& canvas = rt.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            scenes::kit::Label(rt, "HomeCoins", canvas, {100, 40}, {160, 50}, "", 30)
                .gameObject()
                .AddComponent<CoinCounter>();
            scenes::AddRewardPanels(rt, canvas);
        });
        h_.rt().LoadScene("Home");
        h_.Frames(1);
    }
    // A later visit: the game restarted over the same store, `hours` later on the wall clock.
    void VisitAfter(double hours) {
        h_.AdvanceClock(hours * 3600);
        h_.Restart();
        Enter();
    }

    DailyBonus& Bonus() { return *h_.rt().FindObjectOfType<DailyBonus>(); }
    SpinWheel& Wheel() { return *h_.rt().FindObjectOfType<SpinWheel>(); }
    GameSound& Sound() { return *GameSound::instance; }
    engine::GameObject& Find(const std::string& name) {
        engine::GameObject* o = h_.rt().FindObject(name, true);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    engine::Text& TextOf(const std::string& name) { return *Find(name).GetComponent<engine::Text>(); }

    bool BonusOpen() { return Bonus().Panel->activeSelf(); }
    // The step whose button is active, or -1 when none is.
    int OpenStep() {
        int open = -1;
        for (int n = 0; n < 8; ++n)
            if (auto* g = Bonus().DayIcons[n]->GetComponent<engine::CanvasGroup>(); g && g->interactable && g->blocksRaycasts) {
                if (open >= 0) return -2;  // two active buttons: a fault of its own
                open = n;
            }
        return open;
    }
    // Taps the step's button where it is on screen, as a player would.
    void TapStep(int n) { TapObject("DayIcons" + std::to_string(n)); }
    void TapObject(const std::string& name) {
        auto* r = Find(name).GetComponent<engine::UIRect>();
        engine::Rect2 rect = r->ScreenRect();
        h_.Tap((rect.min + rect.max) * 0.5f);
    }
    int Coins() { return h_.prefs().GetInt(Keys::kCoins, Keys::kDefaultCoins); }

private:
    Harness& h_;
};

}  // namespace tk_test
