/*
 * Builds keys by appending; an empty tank adds nothing, so "TANKNAMES" with index 3 gives
 * TANKNAMES3.
 */
#include "core/SavedKeys.h"

namespace Keys {

std::string Compose(std::string_view prefix, std::string_view tank) {
    std::string k;
    k.reserve(prefix.size() + tank.size());
    k.append(prefix).append(tank);
    return k;
}

std::string Compose(std::string_view prefix, std::string_view tank, int index) {
    return Compose(prefix, tank) + std::to_string(index);
}

}  // namespace Keys
