// The comfort settings: chosen in the settings panel, stored under keys of their own and applied
// at once; reduced motion lands every tween at once and keeps bursts still; hold to clean lets a
// still finger clean a growing circle.
#include <gtest/gtest.h>

#include <functional>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "scenes/SoundSetup.h"
#include "shell/Comfort.h"
#include "shell/ExtensionMethods.h"
#include "shell/Settings.h"
#include "tests/support/harness.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

void ReducedMotion(engine::Runtime& rt, bool on) {
    engine::Comfort c = rt.comfort();
    c.reducedMotion = on;
    rt.SetComfort(c);
}

void RegisterPanelScene(engine::Runtime& rt) {
    rt.RegisterScene("Tank", [](engine::Runtime& r) {
        scenes::AddGameSound(r);
        auto& canvas = r.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        scenes::AddSettingsPanel(r, canvas);
    });
    rt.LoadScene("Tank");
}

void TapObject(tk_test::Harness& h, const std::string& name) {
    GameObject* o = h.rt().FindObject(name);
    ASSERT_NE(o, nullptr) << name;
    engine::Rect2 r = o->GetComponent<engine::UIRect>()->ScreenRect();
    h.Tap((r.min + r.max) * 0.5f);
}

}  // namespace

TEST(ComfortSettings, ChosenInThePanelStoredAppliedAtOnceAndBackAfterARestart) {
    tk_test::Harness h;
    RegisterPanelScene(h.rt());
    h.Frames(1);
    EXPECT_EQ(h.rt().comfort().textScale, 1.0f);

    h.Tap({1216, 64});  // the gear
    h.Seconds(0.6f);
    TapObject(h, "TextSize125");
    TapObject(h, "ReducedMotion");
    TapObject(h, "HoldToClean");

    EXPECT_EQ(h.prefs().GetInt(Keys::kTextSize, 0), 125);
    EXPECT_EQ(h.prefs().GetInt(Keys::kReducedMotion, 0), 1);
    EXPECT_EQ(h.prefs().GetInt(Keys::kHoldToClean, 0), 1);
    EXPECT_FLOAT_EQ(h.rt().comfort().textScale, 1.25f);
    EXPECT_TRUE(h.rt().comfort().reducedMotion);
    EXPECT_TRUE(h.rt().comfort().holdToScratch);
    Settings& s = *Settings::instance;
    EXPECT_EQ(s.TextSizeButtons[1]->shape.top, s.ChosenStyle.top);
    EXPECT_EQ(s.TextSizeButtons[0]->shape.top, s.OtherStyle.top);
    EXPECT_EQ(s.ReducedMotionSwitch->text, "<b>On</b>");

    // Applied at once: the panel's own slide-out now lands in the same frame.
    TapObject(h, "CloseSettingPanel");
    EXPECT_EQ(s.Panel->transform().position(), s.Pos[0]->transform().position());

    // Tapping a switch again turns it off.
    h.Tap({1216, 64});
    TapObject(h, "HoldToClean");
    EXPECT_EQ(h.prefs().GetInt(Keys::kHoldToClean, 1), 0);

    h.Restart();
    EXPECT_FALSE(h.rt().comfort().reducedMotion);
    Comfort::ApplyStored(h.rt());  // as the game does at start-up
    EXPECT_FLOAT_EQ(h.rt().comfort().textScale, 1.25f);
    EXPECT_TRUE(h.rt().comfort().reducedMotion);
    EXPECT_FALSE(h.rt().comfort().holdToScratch);
}

TEST(ComfortSettings, AStoredTextSizeThatIsNotOfferedReadsAsTheDefault) {
    tk_test::Harness h;
    for (int bad : {0, 175, -125}) {
        h.prefs().SetInt(Keys::kTextSize, bad);
        EXPECT_EQ(Comfort::Stored(h.rt()).textSize, 100) << bad;
    }
}

// Each helper as the screens call it; under reduced motion the end value is there before any
// frame, and nothing is left running.
struct MotionCase {
    const char* name;
    std::function<void(GameObject& obj, GameObject& a, GameObject& b)> start;
    std::function<bool(const GameObject& obj)> atEnd;
};

class ReducedMotionHelpers : public ::testing::TestWithParam<MotionCase> {};

TEST_P(ReducedMotionHelpers, LandOnTheirEndAtOnce) {
    tk_test::Harness h;
    auto& rt = h.rt();
    auto& obj = rt.CreateObject("Obj");
    auto& a = rt.CreateObject("A");
    auto& b = rt.CreateObject("B");
    a.transform().SetPosition({0, 0, 0});
    b.transform().SetPosition({100, 50, 0});
    ReducedMotion(rt, true);
    GetParam().start(obj, a, b);
    EXPECT_TRUE(GetParam().atEnd(obj));
    EXPECT_EQ(rt.tweens().Count(obj), 0);
    h.Frames(3);
    EXPECT_TRUE(GetParam().atEnd(obj)) << "and it stays there";
}

const MotionCase kMotionCases[] = {
    {"Popup", [](GameObject& o, GameObject&, GameObject&) { ExtensionMethods::Popup(o, 0, 1, 0.5f); },
     [](const GameObject& o) { return o.transform().localScale() == Vec3(1, 1, 1); }},
    {"MoveToSpring", [](GameObject& o, GameObject& a, GameObject& b) { ExtensionMethods::MoveToSpring(o, a, b, 0.5f); },
     [](const GameObject& o) { return o.transform().position() == Vec3(100, 50, 0); }},
    {"RotateToZ", [](GameObject& o, GameObject&, GameObject&) { ExtensionMethods::RotateToZ(o, 90, 1); },
     [](const GameObject& o) { return std::abs(o.transform().eulerAngles().z - 90) < 1e-3f; }},
    {"HandGuideLoop", [](GameObject& o, GameObject& a, GameObject& b) { ExtensionMethods::HandGuide(o, a, b, 1); },
     [](const GameObject& o) { return o.activeSelf() && o.transform().position() == Vec3(100, 50, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Helpers, ReducedMotionHelpers, ::testing::ValuesIn(kMotionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReducedMotion, SwitchingItOnLandsWhatIsMovingAndKeepsBurstsStill) {
    tk_test::Harness h;
    auto& rt = h.rt();
    auto& obj = rt.CreateObject("Panel");
    ExtensionMethods::MoveTo(obj, Vec3(0, 0, 0), Vec3(200, 0, 0), 2);
    h.Frames(10);
    ASSERT_LT(obj.transform().position().x, 100);
    ReducedMotion(rt, true);
    EXPECT_EQ(obj.transform().position(), Vec3(200, 0, 0));
    EXPECT_EQ(rt.tweens().Count(obj), 0);

    auto& burst = rt.CreateObject("Coins").AddComponent<engine::ParticleBurst>();
    burst.Emit(30);
    EXPECT_TRUE(burst.particles().empty());
    ReducedMotion(rt, false);
    burst.Emit(30);
    EXPECT_EQ(burst.particles().size(), 30u);
}

// A finger held still on the dust: normally it cleans one brush's circle and no more; with hold
// to clean the circle grows with the time held, up to its largest size, and starts small again
// at the next press.
TEST(HoldToClean, AStillFingerCleansAGrowingCircle) {
    tk_test::Harness h;
    auto& rt = h.rt();
    auto& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& o = rt.CreateObject("Fungus", &canvas);
    o.transform().SetPosition({640, 360, 0});
    o.AddComponent<engine::UIRect>().size = {1280, 720};
    o.AddComponent<engine::Image>().raycastTarget = false;
    auto& dust = o.AddComponent<engine::ScratchOff>();
    dust.scratching = true;

    auto holdFor = [&](float seconds) {
        h.Press({640, 360});
        h.Seconds(seconds);
        float f = dust.erasedFraction();
        h.Release();
        h.Frames(1);
        return f;
    };
    const float still = holdFor(0.1f);
    EXPECT_FLOAT_EQ(holdFor(2.0f), still) << "without the setting a still finger cleans one circle";

    engine::Comfort c;
    c.holdToScratch = true;
    rt.SetComfort(c);
    dust.ResetSurface();
    const float early = holdFor(0.5f);
    dust.ResetSurface();
    const float later = holdFor(1.5f);
    dust.ResetSurface();
    const float full = holdFor(4.0f);
    EXPECT_GT(early, still * 2);
    EXPECT_GT(later, early * 2);
    // The largest circle (330 px) and no more: about 37 % of the glass.
    const float biggest = 3.14159f * 330 * 330 / (1280.0f * 720.0f);
    EXPECT_NEAR(full, biggest, 0.02f);
    EXPECT_FLOAT_EQ(holdFor(6.0f), full);

    // A new press starts small again.
    dust.ResetSurface();
    holdFor(4.0f);
    dust.ResetSurface();
    EXPECT_NEAR(holdFor(0.5f), early, 0.005f);
}
