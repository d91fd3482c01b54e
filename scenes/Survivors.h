#pragma once
// The objects that live for the whole run: the sound player, the rewarded-video broker and the
// exit panel, the consent panel and the turn-your-phone card. Placed once, by whichever scene a run starts
// in: the splash screen, or a scene named with --start-scene. None of them has a duplicate
// check that would make a second placing harmless, so each is placed only when missing.
#include "engine/runtime.h"

namespace scenes {

void PlaceSurvivors(engine::Runtime& rt);

// The exit panel with its panel and background under its own surviving object.
void AddExitPanel(engine::Runtime& rt);

// The card a screen taller than wide shows instead of the game (shell/TurnSideways.h).
void AddTurnSideways(engine::Runtime& rt);

}  // namespace scenes
