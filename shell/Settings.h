#pragma once
// The settings panel of a scene: a music and an effects slider, stored the moment they move,
// and an entry to the ad-consent panel. It slides in from a hidden marker over a blocking
// background and slides back out; the background goes 0.3 s into the slide-out.
#include <array>
#include <functional>

#include "engine/object.h"
#include "engine/ui.h"
#include "shell/Comfort.h"
#include "shell/PanelSlide.h"

class Settings : public PanelSlide {
public:
    static engine::Ref<Settings> instance;

    std::array<engine::Ref<engine::Slider>, 2> sliders;  // 0 music, 1 effects; 0..1
    float BgmVol = 1, SfxVol = 1;
    // The comfort settings: one button per text size (100, 125, 150 %), and the on/off switches
    // of reduced motion, hold to clean, the battery saver and relaxed care (their labels read "On"
    // or "Off").
    std::array<engine::Ref<engine::Image>, 3> TextSizeButtons;
    engine::Ref<engine::Text> ReducedMotionSwitch, HoldToCleanSwitch, BatterySaverSwitch, RelaxedCareSwitch;
    engine::Ref<engine::Text> FullScreenSwitch;  // "On" or "Off", as the window is
    engine::ShapeStyle ChosenStyle, OtherStyle;

    // Opens the ad-consent panel and says whether there was one. The consent panel sits beside
    // this one (not below it), so whoever builds both wires it here; empty: no consent panel.
    static std::function<bool()> openConsentPanel;

    void Awake() override;
    void Start() override;  // after a change of language the panel is up again at once

    // Refreshes the sliders from the stored volumes, then slides in unless already in.
    void OpenSettingPanel();
    // Plays the click and slides out; the background goes 0.3 s later ("closeBG").
    void CloseSettingPanel();
    void CheckSound();
    void AdjustSound(engine::Slider& slider);  // the music slider moved
    void AdjustSfx(engine::Slider& slider);    // the effects slider moved
    void OpenAdPolicy();
    // Comfort settings, stored and applied at once on every screen.
    void CheckComfort();  // the buttons show the stored choice
    void SetTextSize(int percent);
    void ToggleReducedMotion();  // each switch: a click, the flipped choice stored and applied
    void ToggleHoldToClean();
    void ToggleBatterySaver();
    // Relaxed care (core/RelaxedCare.h): on, no fish dies; off, none dies for 13 hours.
    void ToggleRelaxedCare();
    // Full screen or a window, switched at once and used at the next start.
    void ToggleFullScreen();

private:
    void ToggleComfort(bool Comfort::Choice::*which);
};
