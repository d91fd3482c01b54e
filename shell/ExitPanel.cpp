/*
 * Opens the quit question on the back key and turns its answers into a slide out or a quit
 * request, each with a click.
 */
#include "shell/ExitPanel.h"

#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
constexpr const char* kSplash = "Splash";
}  // namespace

void ExitPanel::Awake() {
    instance = this;
    runtime().DontDestroyOnLoad(gameObject());
}

void ExitPanel::Update() {
    engine::Runtime& rt = runtime();
    if (!rt.input.backDown || PanelIn || rt.sceneName() == kSplash) return;
    if (auto* p = Panel.get()) p->SetActive(true);  // it waits hidden until the first opening
    SlideIn();
}

void ExitPanel::ClosePanel() {
    GameSound::Click();
    SlideOut();
}

void ExitPanel::Quit() {
    GameSound::Click();
    // Only raises a flag, so this call returns normally.
    runtime().quitRequested = true;
}
