/*
 * Registers SceneLoad by name in the constructor, so that Start can schedule it through Invoke
 * after DelayTime.
 */
#include "shell/AutomaticSceneSwitch.h"

#include "engine/runtime.h"

AutomaticSceneSwitch::AutomaticSceneSwitch() { RegisterOperation("SceneLoad", [this] { SceneLoad(); }); }

void AutomaticSceneSwitch::Start() { Invoke("SceneLoad", DelayTime); }

void AutomaticSceneSwitch::SceneLoad() { runtime().LoadScene(LevelName); }
