/*
 * Ordinary button handling and the click sound come before the address opens; an empty address
 * opens nothing.
 */
#include "shell/StorePageButton.h"

#include "engine/runtime.h"
#include "shell/GameSound.h"

void StorePageButton::Click() {
    engine::Button::Click();
    GameSound::Click();
    engine::Runtime& rt = runtime();
    if (!address.empty()) rt.OpenURL(address);
}
