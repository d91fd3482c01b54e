#pragma once
// Buttons that open a store page in another app after their ordinary click handling: the maker's
// page (MoreGamesClick) and this game's page, to rate it (RateUSManager). The addresses are
// settings (content/home.json), given by the scene set-up. When nothing can open the address,
// nothing happens in the game.
#include <string>

#include "engine/ui.h"

class StorePageButton : public engine::Button {
public:
    std::string address;
    void Click() override;
};

class MoreGamesClick : public StorePageButton {};
class RateUSManager : public StorePageButton {};
