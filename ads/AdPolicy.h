#pragma once
// The ad-consent panel: the player chooses personalised ("PA") or non-personalised ("NPA")
// videos. The choice is stored under "ADTYPES" the moment a button is pressed and is read by the
// broker at its next request. The panel slides in over a blocking background (on the first home
// visit, and from the settings panel) and slides out 0.5 s after a choice; the background goes
// 0.3 s into the slide-out. It survives scene changes; the scene set-up places it once per run.
//
// The two choice buttons show which choice is in force: each button's face takes look 1 of its
// sprites when its choice is the stored one and look 0 otherwise.
#include <array>
#include <string>

#include "engine/object.h"
#include "engine/render.h"
#include "shell/PanelSlide.h"

class AdPolicy : public PanelSlide {
public:
    static inline engine::Ref<AdPolicy> instance;

    std::string PolicyLink;  // the privacy policy's address (a setting)
    engine::Ref<engine::GameObject> AcceptBtn, CancelBtn;
    std::array<engine::SpriteRef, 2> AcceptSpr, CancelSpr;  // 0 not chosen, 1 the choice in force

    AdPolicy();
    void Awake() override;
    void Start() override;

    // Slides the panel in unless it is already in. No click.
    void OpenPanel();
    void AcceptPolicy();  // "PA"
    void CancelPolicy();  // "NPA"
    // Click, slide out; the background goes 0.3 s later ("closeBG").
    void ClosePanel();
    // Opens the privacy policy in another app; the panel and the choice stay as they are.
    void OpenPrivacyPolicy();
    // Marks the stored choice on the two buttons.
    void CustomizePanel();

private:
    void Choose(const char* value);
    void OnSlidOut() override { closing_ = false; }
    bool closing_ = false;  // from the start of a slide-out until its background goes
};
