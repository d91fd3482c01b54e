/*
 * Plays the click, then leaves the delayed scene load to a routine.
 */
#include "shell/SwitchScene.h"

#include "engine/routine.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

void SwitchScene::LoadLevelWithoutAds(const std::string& LevelName) {
    GameSound::Click();
    engine::Runtime& rt = runtime();
    // LevelName is captured by value because the caller's string may be gone when the wait ends.
    rt.StartRoutine(*this, engine::Routine().Wait(kWaitSeconds).Then([&rt, LevelName] { rt.LoadScene(LevelName); }));
}

void SwitchScene::LoadLevel(const std::string& LevelName) {
    GameSound::Click();
    LoadLevelWithoutAds(LevelName);
}
