#pragma once
// The language the game speaks: TANKFUL_LANGUAGE when set (any known code, or "pseudo" for the
// made pseudo-language), else the one the player chose in Settings (saved under "LANGUAGE"; empty
// or missing: none chosen), else the system's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; in the
// browser the page's languages), else English. Catalogues are content/lang/<code>.po.
#include <string>

#include "engine/runtime.h"

namespace PlayerLanguage {

std::string Chosen(const engine::Runtime& rt);
// Speaks the chosen language (at start-up).
void ApplyStored(engine::Runtime& rt);
// The player's choice ("" for the system's): saved, spoken at once, and the running screen and
// the panels over every screen built again in it. The screen reopens its settings panel.
void Choose(engine::Runtime& rt, const std::string& code);
// Whether upper and lower case follow Turkish rules (the system's language is Turkish).
bool SystemCaseIsTurkish();
// True once after a Choose rebuilt the screen: its settings panel opens again at once.
bool TakeReopenSettings();

}  // namespace PlayerLanguage
