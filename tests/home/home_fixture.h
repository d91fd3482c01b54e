#pragma once
// The real "Home" scene (and "Tank" to open a tank in), built by their scene builders over the
// real content in the headless harness, with the sound player and a rewarded-video broker over
// an SDK whose outcomes the test decides.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/ui.h"
#include "home/Keyboard.h"
#include "home/Keys.h"
#include "home/TankList.h"
#include "home/TankManager.h"
#include "rewards/DailyBonus.h"
#include "scenes/HomeScene.h"
#include "scenes/SoundSetup.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace home_test {

using engine::GameObject;
using engine::Vec2;

class HomeScreen : public tank_test::TankScreen {
public:
    HomeScreen() {
        // The main guide of a first start covers the whole screen; these tests are about the list.
        h.prefs().SetInt(Keys::kMainGuide, 1);
        scenes::AddGameSound(h.rt());
        h.rt().RegisterScene(scenes::kHomeScene, scenes::BuildHomeScene);
    }

    // Loads "Home" and runs its first frame (the list is built in it).
    void OpenHome() {
        h.rt().LoadScene(scenes::kHomeScene);
        h.Frames(1);
        LookPastTheBonus();
    }
    // The daily bonus opens over the list at a day's first visit (and at every visit of a day
    // whose bonus is not claimed); these tests look past it.
    void LookPastTheBonus() {
        if (auto* bonus = h.rt().FindObjectOfType<DailyBonus>(); bonus && bonus->Panel) bonus->Panel->SetActive(false);
    }
    TankManager& List() { return *h.rt().FindObjectOfType<TankManager>(); }
    Keyboard& Board() { return *h.rt().FindObjectOfType<Keyboard>(true); }

    // The names of the list's children, in order.
    std::vector<std::string> Entries() {
        std::vector<std::string> out;
        for (GameObject* c : List().TankParent->transform().children())
            if (!c->IsDestroying()) out.push_back(c->name);
        return out;
    }
    std::string Shows(int i) {
        auto* o = List().AllTanksObj[static_cast<size_t>(i)].get();
        return o ? o->GetComponent<TankList>()->TankDisplayName->text : "<gone>";
    }
    engine::Button& EntryButton(const std::string& entry, const std::string& child = "button") {
        return *Obj(entry).FindChild(child)->GetComponent<engine::Button>();
    }

    // Opens the home screen when needed, then the naming panel and the keyboard, types `name` on the keys, and presses enter.
    void Name(const std::string& name) {
        if (h.rt().sceneName() != scenes::kHomeScene) OpenHome();
        LookPastTheBonus();
        List().ClickAddButton();
        List().OnSelectTextField();
        h.Frames(1);  // the keys start
        for (char c : name) {
            const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
            if (letter && (std::isupper(static_cast<unsigned char>(c)) != 0) != Board().UpperCase) Key("Shift");
            Key(KeyFor(c));
        }
        Key("Enter");
        h.Frames(1);
    }
    // Taps an on-screen key like a finger.
    void Key(const std::string& keyName) {
        GameObject* k = Board().gameObject().FindChild(keyName);
        ASSERT_NE(k, nullptr) << keyName;
        engine::Rect2 r = k->GetComponent<engine::UIRect>()->ScreenRect();
        h.Tap((r.min + r.max) * 0.5f);
    }
    static std::string KeyFor(char c) {
        if (c >= '0' && c <= '9') return std::string("Digit") + c;
        if (c == ' ') return "Space";
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    engine::InputField& Viewer() { return *Board().InputViewer; }
    engine::InputField& NameField() { return *List().fishTankInputName; }
    std::string Message() { return List().NameMessage->text; }
};

}  // namespace home_test
