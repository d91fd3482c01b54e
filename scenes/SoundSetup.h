#pragma once
// Scene set-up for the sound player and the settings panel, for the scene builders.
#include "engine/object.h"
#include "engine/runtime.h"

class GameSound;
class Settings;

namespace scenes {

// The sound player object "GameSound" with its six sources (children named after the fields)
// and its effect clips; BGM1 plays the first music loop from the start, looped. Every scene
// that may be entered first adds one; a duplicate removes itself.
engine::GameObject& AddGameSound(engine::Runtime& rt);

// The settings panel of a scene, on its own canvas drawn above `canvas` (so the order of the
// builder's calls does not matter), and the gear button "SettingBtn" on `canvas` at the top
// right. The panel waits above the screen; its blocking background starts hidden.
// A screen with a gear of its own style passes withGear = false and adds a SettingBtn itself.
Settings& AddSettingsPanel(engine::Runtime& rt, engine::GameObject& canvas, bool withGear = true);

}  // namespace scenes
