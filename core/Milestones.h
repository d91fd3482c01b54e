#pragma once
// Milestones: goals over the first month that pay coins once. Each goal counts something the
// store already holds (species discovered, fish in one tank, tanks, cleanings, the bonus streak,
// the age of the oldest living fish, named fish, ...), so an older store shows its progress at
// once. A claim pays the reward through the wallet in one transaction with its claimed mark
// ("MILESTONE" + id), so a kill during the claim pays it either once or not at all.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace engine {
class Runtime;
}

namespace Milestones {

// What a goal counts.
enum class Count {
    Species,      // fish species ever owned
    Plants,       // plant kinds ever owned
    Decorations,  // decoration kinds ever owned
    Sands,        // sands unlocked
    TankFish,     // fish in the fullest tank
    Tanks,        // tanks in the list
    Cleanings,    // glass wiped clean
    Streak,       // days in a row of the daily bonus
    OldFish,      // whole days the oldest living fish has lived
    Named,        // fish with a name, in the tanks now
};

struct Goal {
    std::string id;     // part of its claimed key; never changes once shipped
    Count count = Count::Species;
    int target = 1;
    int reward = 0;     // coins
    std::string title;  // "Five species"
    std::string unit;   // "species", as in "3 / 5 species"
};

// The names of the counts in content/economy.json ("species", "tankFish", ...).
bool ParseCount(const std::string& name, Count& out);

// The goal's progress now (not capped at the target).
int Progress(const engine::Prefs& p, const Goal& g, int64_t nowTicks);
bool Claimed(const engine::Prefs& p, const Goal& g);
bool Ready(const engine::Prefs& p, const Goal& g, int64_t nowTicks);
// How many goals can be claimed now.
int ReadyCount(const engine::Prefs& p, const std::vector<Goal>& goals, int64_t nowTicks);
// "3 / 5 species" (the progress capped at the target).
std::string ProgressText(const engine::Prefs& p, const Goal& g, int64_t nowTicks);
// Pays the reward and marks the goal claimed, in one transaction. False (nothing written) when
// the goal is not ready or already claimed.
bool Claim(engine::Runtime& rt, const Goal& g);

}  // namespace Milestones
