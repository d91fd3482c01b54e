#pragma once
// Which saved entries of a tank exist: the positions below the count key whose catalogue id is
// saved. A count that is negative or unreadable (of another type, a NULL, a blob) stands for the entries present one after another
// from position 0. The tank summary reads a tank's fish through this, without building the tank.
#include <string>
#include <vector>

namespace engine {
class Prefs;
}

std::vector<int> SavedFishPositions(const engine::Prefs& prefs, const std::string& tank);
