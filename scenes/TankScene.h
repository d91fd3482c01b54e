#pragma once
// The scene "Tank": one aquarium, the current tank, with every control of the tank screen —
// the button bar, the shops, the sand panel, the stats panel, the edit panel, the modes' stop
// buttons and hints, the one-time guides and the messages.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/runtime.h"

namespace scenes {

inline constexpr const char* kTankScene = "Tank";

// Builds the scene into the running runtime (register it with RegisterScene). The controller
// is created first, so the tank model, the fish and the dust read its tank name. When the run
// has no sound player or rewarded-video broker yet (the tank screen entered first), it adds them.
void BuildTankScene(engine::Runtime& rt);

// The tank screen's own settings from content/tank_screen.json; a missing or malformed value is
// reported with the file and the key, and its default is used.
struct TankScreenSettings {
    float notEnoughSeconds = 1.5f;
    float sizeMin = 0.5f, sizeMax = 1.6f;
    engine::Vec3 swimCenter{0, 0.4f, 2};
    engine::Vec3 swimSize{14, 6.4f, 4};
    std::vector<std::string> pellets{"art/fish/pellet0.svg", "art/fish/pellet1.svg", "art/fish/pellet2.svg"};
    float pelletSize = 0.3f;
    std::vector<float> bubbleSpots{-5.6f, 4.8f};
    // On-screen texts by key (feedInfo, removeInfo, ...); a missing key reads as its default.
    std::string Text(const std::string& key) const;
    std::vector<std::pair<std::string, std::string>> texts;

    static TankScreenSettings Load(const std::string& path);
    static TankScreenSettings LoadContent();  // content/tank_screen.json
};

}  // namespace scenes
