/*
 * The comfort handlers store a choice and then redraw the controls from what is stored, so the
 * labels never act as the state. Opening the panel refreshes sliders, buttons and switches before
 * SlideIn, which picks up changes made elsewhere. Awake publishes the panel through the static
 * instance, and a later scene's panel takes that place over.
 */
#include "shell/Settings.h"
#include "shell/WindowMode.h"

#include "shell/PlayerLanguage.h"

#include "core/ContentText.h"
#include "core/RelaxedCare.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/Comfort.h"
#include "shell/GameSound.h"

engine::Ref<Settings> Settings::instance;
std::function<bool()> Settings::openConsentPanel;

void Settings::Awake() { instance = this; }

void Settings::Start() {
    // Taking the flag clears it, so an ordinary scene start leaves the panel closed.
    if (!PlayerLanguage::TakeReopenSettings()) return;
    OpenSettingPanel();
    if (auto* p = Panel.get(); p && Pos[1]) p->transform().SetPosition(Pos[1]->transform().position());
}

void Settings::OpenSettingPanel() {
    CheckSound();
    CheckComfort();
    SlideIn();
}

void Settings::CloseSettingPanel() {
    GameSound::Click();
    SlideOut();
}

void Settings::CheckSound() {
    BgmVol = GameSound::StoredVolume(runtime(), Keys::kVolumeBgm);
    SfxVol = GameSound::StoredVolume(runtime(), Keys::kVolumeSfx);
    if (auto* s = sliders[0].get()) s->SetValue(BgmVol);
    if (auto* s = sliders[1].get()) s->SetValue(SfxVol);
}

// Without a GameSound the volume is still written to the preferences under the key CheckSound
// reads.
void Settings::AdjustSound(engine::Slider& slider) {
    BgmVol = slider.value();
    if (auto* gs = GameSound::instance.get()) gs->MusicVolume(slider.value());
    runtime().prefs().SetFloat(Keys::kVolumeBgm, BgmVol);
    if (auto* gs = GameSound::instance.get()) gs->MusicVolume(BgmVol);
}

void Settings::AdjustSfx(engine::Slider& slider) {
    SfxVol = slider.value();
    if (auto* gs = GameSound::instance.get()) gs->SfxVolume(slider.value());
    runtime().prefs().SetFloat(Keys::kVolumeSfx, SfxVol);
    if (auto* gs = GameSound::instance.get()) gs->SfxVolume(SfxVol);
}

void Settings::OpenAdPolicy() {
    if (openConsentPanel) openConsentPanel();
}

void Settings::CheckComfort() {
    const Comfort::Choice c = Comfort::Stored(runtime());
    // Button i stands for kTextSizes[i], so both arrays must keep the same order. With 125 stored,
    // the button paired with 125 gets ChosenStyle and the others OtherStyle.
    for (size_t i = 0; i < TextSizeButtons.size(); ++i)
        if (auto* img = TextSizeButtons[i].get())
            img->shape = Comfort::kTextSizes[i] == c.textSize ? ChosenStyle : OtherStyle;
    // A missing label skips the whole switch; a label without a parent image still gets its text.
    auto show = [&](engine::Ref<engine::Text>& label, bool on) {
        engine::Text* t = label.get();
        if (!t) return;
        t->text = "<b>" + content::Text("settings.json", on ? "on" : "off") + "</b>";
        engine::GameObject* face = t->transform().parent();  // the switch the label sits on
        if (auto* img = face ? face->GetComponent<engine::Image>() : nullptr) img->shape = on ? ChosenStyle : OtherStyle;
    };
    show(ReducedMotionSwitch, c.reducedMotion);
    show(FullScreenSwitch, WindowMode::Now(runtime()));
    show(HoldToCleanSwitch, c.holdToClean);
    show(BatterySaverSwitch, c.batterySaver);
    // Without preferences the relaxed care label keeps its last look, in step with
    // ToggleRelaxedCare, which then changes nothing.
    if (runtime().HasPrefs()) show(RelaxedCareSwitch, RelaxedCare::Read(runtime().prefs()).on);
}

void Settings::SetTextSize(int percent) {
    GameSound::Click();
    // The whole stored choice is read, one field changed and all of it saved, so the other comfort
    // settings keep their values.
    Comfort::Choice c = Comfort::Stored(runtime());
    c.textSize = percent;
    Comfort::Save(runtime(), c);
    CheckComfort();
}

// The argument is a pointer to a bool member of Choice, so one body serves three switches:
// c.*which is the field the caller named.
void Settings::ToggleComfort(bool Comfort::Choice::*which) {
    GameSound::Click();
    Comfort::Choice c = Comfort::Stored(runtime());
    c.*which = !(c.*which);
    Comfort::Save(runtime(), c);
    CheckComfort();
}

void Settings::ToggleReducedMotion() { ToggleComfort(&Comfort::Choice::reducedMotion); }

void Settings::ToggleFullScreen() {
    GameSound::Click();
    WindowMode::Toggle(runtime());
    CheckComfort();
}

void Settings::ToggleHoldToClean() { ToggleComfort(&Comfort::Choice::holdToClean); }

void Settings::ToggleBatterySaver() { ToggleComfort(&Comfort::Choice::batterySaver); }

void Settings::ToggleRelaxedCare() {
    GameSound::Click();
    engine::Runtime& rt = runtime();
    if (!rt.HasPrefs()) return;
    // The new state is the opposite of the stored one at the moment of the click, whatever the
    // label shows.
    RelaxedCare::Set(rt.prefs(), rt.wallClock(), !RelaxedCare::Read(rt.prefs()).on);
    CheckComfort();
}
