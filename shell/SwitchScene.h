#pragma once
// The scene change behind buttons: the click at once, the new scene 0.3 s of game time later.
// Every call starts its own wait, which ends with this component.
#include <string>

#include "engine/object.h"

class SwitchScene : public engine::Component {
public:
    static constexpr float kWaitSeconds = 0.3f;

    void LoadLevelWithoutAds(const std::string& LevelName);
    // The same as LoadLevelWithoutAds (there are no interstitial ads in this game).
    void LoadLevel(const std::string& LevelName);
};
