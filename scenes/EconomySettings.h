#pragma once
// The game's prices and rewards that several screens share (content/economy.json): what a full
// food bag costs in coins. A missing or unusable value is logged with the file and the key, and
// its default is used.
#include <string>

namespace scenes {

struct EconomySettings {
    int foodPrice = 40;  // coins for a full food bag

    static EconomySettings Load(const std::string& path = "");
};

}  // namespace scenes
