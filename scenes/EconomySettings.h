#pragma once
// The game's prices and rewards that several screens share (content/economy.json): what a full
// food bag costs in coins, and the milestones with their coin rewards. A missing or unusable value
// is logged with the file and the key, and its default is used (a milestone that cannot be used
// is left out).
#include <string>
#include <vector>

#include "core/Milestones.h"

namespace scenes {

struct EconomySettings {
    int foodPrice = 40;  // coins for a full food bag
    std::vector<Milestones::Goal> milestones;

    static EconomySettings Load(const std::string& path = "");
};

}  // namespace scenes
