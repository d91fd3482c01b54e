#include "shell/ExitPanel.h"

#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kCloseBgDelay = 0.3f;
constexpr const char* kSplash = "Splash";
}  // namespace

ExitPanel::ExitPanel() { RegisterOperation("closeBG", [this] { closeBG(); }); }

void ExitPanel::Awake() {
    instance = this;
    runtime().DontDestroyOnLoad(gameObject());
}

void ExitPanel::Update() {
    engine::Runtime& rt = runtime();
    if (!rt.input.backDown || PanelIn || rt.sceneName() == kSplash) return;
    PanelIn = true;
    if (auto* bg = BlockBG.get()) bg->SetActive(true);
    if (auto* p = Panel.get()) p->SetActive(true);  // it waits hidden until the first opening
    if (Panel && Pos[0] && Pos[1]) ExtensionMethods::MoveToSpring(*Panel, *Pos[0], *Pos[1], kSlideSeconds);
}

void ExitPanel::ClosePanel() {
    GameSound::Click();
    if (Panel && Pos[0] && Pos[1]) ExtensionMethods::MoveToSpring(*Panel, *Pos[1], *Pos[0], kSlideSeconds);
    Invoke("closeBG", kCloseBgDelay);
}

void ExitPanel::closeBG() {
    PanelIn = false;
    if (auto* bg = BlockBG.get()) bg->SetActive(false);
}

void ExitPanel::Quit() {
    GameSound::Click();
    runtime().quitRequested = true;
}
