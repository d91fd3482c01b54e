#pragma once
// The names players give their fish, saved per fish under "FISHNAME" + tank + unique id. A name
// is 1 to 12 characters (UTF-8 characters, not bytes) with no space at either end; the key goes
// with the fish when it leaves the tank (FishTank::ForgetFish).
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace FishNames {

inline constexpr int kMaxLength = 12;

// The name of a fish, or empty when it has none.
std::string Read(const engine::Prefs& p, std::string_view tank, std::string_view uid);
// The name as it would be saved: spaces trimmed at both ends; empty when nothing is left or it
// is longer than kMaxLength characters.
std::string Tidy(std::string_view typed);
// Number of UTF-8 characters.
int Length(std::string_view text);

}  // namespace FishNames
