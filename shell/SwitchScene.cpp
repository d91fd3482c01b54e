/*
 * Plays the click, then loads the named scene from a delayed routine started on this component.
 */
#include "shell/SwitchScene.h"

#include "engine/routine.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
void Click() {
    if (auto* gs = GameSound::instance.get()) gs->PlayButtonClick();
}
}  // namespace

void SwitchScene::LoadLevelWithoutAds(const std::string& LevelName) {
    Click();
    engine::Runtime& rt = runtime();
    // LevelName is captured by value because the wait outlasts the caller's string.
    rt.StartRoutine(*this, engine::Routine().Wait(kWaitSeconds).Then([&rt, LevelName] { rt.LoadScene(LevelName); }));
}

void SwitchScene::LoadLevel(const std::string& LevelName) {
    Click();
    LoadLevelWithoutAds(LevelName);
}
