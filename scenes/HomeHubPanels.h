#pragma once
// Scene set-up for the home screen's hub: the store button and panel with the three video
// offers and the coin balance, the three message panels, the fun-facts button and the main
// guide. The home scene's builder calls these on its canvas.
#include <functional>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/runtime.h"

class HomeManager;
class TankGuides;

namespace scenes {

// The hub's texts and guide pages (content/hub.json).
struct HomeHubSettings {
    struct Page {
        std::string title, text, picture;
    };
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<Page> guide;
    // The text of a key; a key the file lacks reads as its default.
    std::string Text(const std::string& key) const;
    // A missing file or value is logged with the file and the key; the defaults are used.
    static HomeHubSettings Load(const std::string& path = "");
};

// The hub: HomeManager, the coin balance "HomeCoins" in the top bar, the store button "OpenStore"
// and the button "OpenFunFacts", which changes to the fun-facts scene. Add it with the screen's
// own buttons, under its panels.
HomeManager& AddHomeHub(engine::Runtime& rt, engine::GameObject& canvas, const HomeHubSettings& set);

// The hub's panels: the store "StorePanel" (offers "WatchVideoFor50", "WatchVideoForUnlockTank",
// "WatchVideoForRefillFood", the balance "StoreCoins") and the message panels "EarnedCoins",
// "UnlockedTank", "Refilled". Add them after the screen's own panels and hints, so they cover them.
void AddHubPanels(engine::Runtime& rt, engine::GameObject& canvas, const HomeHubSettings& set, HomeManager& manager);

// The main guide: one page per entry of `set.guide` ("GuidePage0", ...) with "GuideNext" and
// "GuideSkip" over them. Add it after everything it should cover.
TankGuides& AddMainGuide(engine::Runtime& rt, engine::GameObject& canvas, const HomeHubSettings& set);

}  // namespace scenes
