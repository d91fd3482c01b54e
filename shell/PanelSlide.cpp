/*
 * PanelIn guards the cycle: SlideIn sets it and closeBG clears it, so a SlideIn within 0.3 s of a
 * SlideOut is refused.
 */
#include "shell/PanelSlide.h"

#include "shell/ExtensionMethods.h"

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kCloseBgDelay = 0.3f;
}  // namespace

PanelSlide::PanelSlide() { RegisterOperation("closeBG", [this] { closeBG(); }); }

bool PanelSlide::SlideIn() {
    if (PanelIn) return false;
    PanelIn = true;
    if (auto* bg = BlockBG.get()) bg->SetActive(true);
    if (Panel && Pos[0] && Pos[1]) ExtensionMethods::MoveToSpring(*Panel, *Pos[0], *Pos[1], kSlideSeconds);
    return true;
}

void PanelSlide::SlideOut() {
    if (Panel && Pos[0] && Pos[1]) ExtensionMethods::MoveToSpring(*Panel, *Pos[1], *Pos[0], kSlideSeconds);
    Invoke("closeBG", kCloseBgDelay);
}

void PanelSlide::closeBG() {
    PanelIn = false;
    // PanelIn is already false when an override runs, while the backdrop is still active.
    OnSlidOut();
    if (auto* bg = BlockBG.get()) bg->SetActive(false);
}
