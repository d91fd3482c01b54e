/*
 * The base handling and the click sound come first; an empty address opens nothing.
 */
#include "shell/StorePageButton.h"

#include "engine/runtime.h"
#include "shell/GameSound.h"

void StorePageButton::Click() {
    engine::Button::Click();
    if (auto* gs = GameSound::instance.get()) gs->PlayButtonClick();
    engine::Runtime& rt = runtime();
    if (!address.empty()) rt.OpenURL(address);
}
