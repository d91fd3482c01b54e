// The settings panel: volumes stored the moment a slider moves and heard after a restart, the
// slide in and out with the background's timing, the gear button and the consent entry.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "shell/SettingBtn.h"
#include "shell/Settings.h"
#include "tests/support/harness.h"

using engine::Vec3;

namespace {

// Runs the settings panel in a small scene of its own and checks volumes, slides, clicks and the
// consent entry. SetUp enters the scene for each test, and a test that restarts the harness has to
// call Enter again before it touches the panel or the sound player. Calls go straight to the
// components, except in the last test, which taps the screen. Slide tests compare the panel with
// its two markers and count the moves running on it; the background and the PanelIn flag follow a
// shorter time than the slide when closing.
class SettingsTest : public testing::Test {
protected:
    tk_test::Harness h;

    void SetUp() override { Enter(); }
    // The hook is static and outlives the test, while the function a test puts there captures a
    // local by reference. Left in place, it would be called later with that local gone.
    void TearDown() override { Settings::openConsentPanel = nullptr; }

    // A scene as the game builds them: the sound player, a canvas, the panel and its gear.
    void Enter() {
        // Registered on every entry, because Enter also runs after a restart.
        h.rt().RegisterScene("Tank", [](engine::Runtime& rt) {
            scenes::AddGameSound(rt);
            auto& canvas = rt.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            scenes::AddSettingsPanel(rt, canvas);
        });
        h.rt().LoadScene("Tank");
        h.Frames(1);
    }

    // Dereferences the instance, so it must not be used once a test has destroyed the panel.
    Settings& Panel() { return *Settings::instance; }
    GameSound& Sound() { return *GameSound::instance; }
    Vec3 PanelAt() { return Panel().Panel->transform().position(); }
    // Marker 0 is the closed place off to the side of the slide's start, marker 1 the open one.
    Vec3 Marker(int i) { return Panel().Pos[i]->transform().position(); }
    bool Background() { return Panel().BlockBG->activeSelf(); }
    int Slides() { return h.rt().tweens().Count(*Panel().Panel); }
    int Clicks() { return Sound().ButtonClick->playCount; }
};

}  // namespace

TEST_F(SettingsTest, FirstRunShowsFullVolumesAndTheClosedPanel) {
    ASSERT_NE(Settings::instance.get(), nullptr);
    EXPECT_FALSE(Panel().PanelIn);
    EXPECT_FALSE(Background());
    EXPECT_EQ(PanelAt(), Marker(0));
    // Opening loads the sliders from the stored volumes, so they are read only afterwards. With
    // nothing stored yet, both stand at 1.
    Panel().OpenSettingPanel();
    EXPECT_FLOAT_EQ(Panel().sliders[0]->value(), 1);
    EXPECT_FLOAT_EQ(Panel().sliders[1]->value(), 1);
    EXPECT_FLOAT_EQ(Panel().BgmVol, 1);
    EXPECT_FLOAT_EQ(Panel().SfxVol, 1);
}

TEST_F(SettingsTest, EffectsSliderIsHeardAtOnceStoredAndBackAfterARestart) {
    Panel().OpenSettingPanel();
    Panel().sliders[1]->SetValue(0.25f);
    for (auto& s : {Sound().ButtonClick, Sound().SoundSrc1, Sound().SoundScrc2, Sound().wheelSrc})
        EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_FLOAT_EQ(Sound().BGM1->volume(), 1);  // the music keeps its own
    EXPECT_FLOAT_EQ(Panel().SfxVol, 0.25f);
    // The fallback of -1 is no possible volume, so a missing entry cannot pass for a stored one.
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(Keys::kVolumeSfx, -1), 0.25f);

    Panel().sliders[0]->SetValue(0.6f);
    EXPECT_FLOAT_EQ(Sound().BGM1->volume(), 0.6f);
    EXPECT_FLOAT_EQ(Sound().BGM2->volume(), 0.6f);

    h.Restart();
    Enter();
    // Checked before the panel is opened: the stored volumes reach the sources on entering the
    // scene and don't wait for a visit to the settings.
    for (auto& s : {Sound().ButtonClick, Sound().SoundSrc1, Sound().SoundScrc2, Sound().wheelSrc})
        EXPECT_FLOAT_EQ(s->volume(), 0.25f);
    EXPECT_FLOAT_EQ(Sound().BGM1->volume(), 0.6f);
    Panel().OpenSettingPanel();
    EXPECT_FLOAT_EQ(Panel().sliders[0]->value(), 0.6f);
    EXPECT_FLOAT_EQ(Panel().sliders[1]->value(), 0.25f);
}

TEST_F(SettingsTest, OpeningTwiceSlidesInOnce) {
    Panel().OpenSettingPanel();
    EXPECT_TRUE(Panel().PanelIn);
    EXPECT_TRUE(Background());
    h.Seconds(0.2f);
    Vec3 midway = PanelAt();
    // The panel must have left its marker by now, or the check below for a jump back would prove
    // nothing.
    ASSERT_NE(midway, Marker(0));

    h.prefs().SetFloat(Keys::kVolumeBgm, 0.4f);  // changed behind the panel's back
    Panel().OpenSettingPanel();
    EXPECT_EQ(PanelAt(), midway);  // no jump back to the hidden marker
    EXPECT_EQ(Slides(), 1);
    EXPECT_FLOAT_EQ(Panel().sliders[0]->value(), 0.4f);  // only the sliders were refreshed

    // 0.2 + 0.35 = 0.55 s since the first opening, enough for that slide to end. Had the second
    // call restarted it, the panel would still be on its way.
    h.Seconds(0.35f);
    EXPECT_EQ(PanelAt(), Marker(1));
    EXPECT_EQ(Slides(), 0);
}

TEST_F(SettingsTest, ClosingHidesTheBackgroundAfterPointThreeSecondsWhileThePanelStillSlides) {
    Panel().OpenSettingPanel();
    h.Seconds(0.6f);
    const int clicks = Clicks();
    Panel().CloseSettingPanel();
    EXPECT_EQ(Clicks(), clicks + 1);

    // 0.28 s is just before the 0.3 s mark, so the background still covers the scene and the panel
    // still counts as open.
    h.Seconds(0.28f);
    EXPECT_TRUE(Background());
    EXPECT_TRUE(Panel().PanelIn);

    h.Seconds(0.04f);  // 0.32 s into the close
    EXPECT_FALSE(Background());
    EXPECT_FALSE(Panel().PanelIn);
    // The flag and the background change at 0.3 s, but the move goes on. Code that reads PanelIn
    // can therefore see a closed panel that is still sliding.
    EXPECT_EQ(Slides(), 1);
    EXPECT_NE(PanelAt(), Marker(0));

    // 0.28 + 0.04 + 0.2 = 0.52 s since the close, past the end of the slide.
    h.Seconds(0.2f);
    EXPECT_EQ(PanelAt(), Marker(0));
    EXPECT_EQ(Slides(), 0);
}

TEST_F(SettingsTest, ClosingAClosedPanelStillClicksAndSlidesOutFromTheShownPlace) {
    // Taken before the call, because the count is a running total and only the difference belongs
    // to this close.
    const int clicks = Clicks();
    Panel().CloseSettingPanel();
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_EQ(PanelAt(), Marker(1));  // placed at the slide's start at once
    h.Seconds(0.55f);
    EXPECT_EQ(PanelAt(), Marker(0));
    EXPECT_FALSE(Background());
}

TEST_F(SettingsTest, GearButtonRunsItsListenersThenOpensWithAClick) {
    auto* gear = h.rt().FindObject("SettingBtn")->GetComponent<SettingBtn>();
    ASSERT_NE(gear, nullptr);
    // Starts as true so that the check fails if the listener never runs; only a listener called
    // before the opening sets it to false.
    bool panelInDuringListener = true;
    gear->AddListener([&] { panelInDuringListener = Panel().PanelIn; });
    const int clicks = Clicks();
    gear->Click();
    EXPECT_FALSE(panelInDuringListener);
    EXPECT_TRUE(Panel().PanelIn);
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(SettingsTest, GearButtonWithoutAPanelRunsOnlyItsListeners) {
    auto& o = h.rt().CreateObject("LoneGear");
    auto& gear = o.AddComponent<SettingBtn>();
    int heard = 0;
    gear.AddListener([&] { ++heard; });
    // Only the panel is destroyed. The sound player stays, so a click would still be counted if
    // the gear made one.
    h.rt().Destroy(Panel().gameObject());
    h.Frames(1);
    ASSERT_EQ(Settings::instance.get(), nullptr);
    const int clicks = Clicks();
    gear.Click();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Clicks(), clicks);  // not even the click
}

TEST_F(SettingsTest, AdSettingsOpensTheConsentPanelOnlyWhenThereIsOneAndNeverClicks) {
    // The second argument lets the search find inactive objects; this entry starts hidden and
    // would otherwise not be found.
    auto* adsObject = h.rt().FindObject("OpenAdPolicy", true);
    ASSERT_NE(adsObject, nullptr);
    EXPECT_FALSE(adsObject->activeSelf());  // not offered while there is no consent panel
    auto* ads = adsObject->GetComponent<engine::Button>();
    ASSERT_NE(ads, nullptr);
    const int clicks = Clicks();
    ads->Click();  // no consent panel: nothing at all
    int opened = 0;
    // The comma counts the call and then returns true in a single expression.
    Settings::openConsentPanel = [&] { return ++opened, true; };
    ads->Click();
    EXPECT_EQ(opened, 1);
    // The count was taken before both presses, so this covers the one without a consent panel as
    // well as the one with it.
    EXPECT_EQ(Clicks(), clicks);
}

TEST_F(SettingsTest, PanelControlsAreBigEnoughToTouch) {
    // The list includes the hidden consent entry, hence the search through inactive objects too.
    // Width and height are checked separately, since a long thin control would still be hard to
    // hit.
    for (const char* name : {"sliders0", "sliders1", "CloseSettingPanel", "OpenAdPolicy", "SettingBtn"}) {
        auto* o = h.rt().FindObject(name, true);
        ASSERT_NE(o, nullptr) << name;
        auto* rect = o->GetComponent<engine::UIRect>();
        ASSERT_NE(rect, nullptr) << name;
        EXPECT_GE(rect->size.x, engine::kMinTouchTarget) << name;
        EXPECT_GE(rect->size.y, engine::kMinTouchTarget) << name;
    }
}

TEST_F(SettingsTest, TappingTheGearAndTheCloseButtonWorksThroughTheUi) {
    h.Tap({1216, 64});
    EXPECT_TRUE(Panel().PanelIn);
    // Lets the slide finish first: the button moves with the panel, and its rectangle has to be
    // read where it comes to rest.
    h.Seconds(0.6f);
    auto* close = h.rt().FindObject("CloseSettingPanel")->GetComponent<engine::UIRect>();
    engine::Rect2 r = close->ScreenRect();
    // The middle of the rectangle, halfway between its corners, so the tap follows the button if
    // the layout changes.
    h.Tap((r.min + r.max) * 0.5f);
    // Covers both parts of closing, the flag at 0.3 s and the end of the slide after it.
    h.Seconds(0.6f);
    EXPECT_FALSE(Panel().PanelIn);
    EXPECT_EQ(PanelAt(), Marker(0));
}
