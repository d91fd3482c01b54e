/*
 * The panel is looked up after the base click, so one destroyed by a listener is skipped.
 */
#include "shell/SettingBtn.h"

#include "shell/GameSound.h"
#include "shell/Settings.h"

void SettingBtn::Click() {
    engine::Button::Click();
    Settings* panel = Settings::instance.get();
    if (!panel || panel->IsDestroying()) return;
    panel->OpenSettingPanel();
    GameSound::Click();
}
