#pragma once
// Saved games for the benchmarks and tankful_make_store, written as the game itself would have
// saved them, in a folder of their own that goes when the benchmark ends.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/prefs.h"

namespace bench_store {

// A fresh folder /tmp/<prefix>-XXXXXX, removed with everything in it at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tankful-bench");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// One tank: N fish (every species in turn, each with its own id), P plants and A decorations
// (every kind in turn, spread over the width of the tank, alternating near and far along the
// sand, the decorations from the other side).
struct Tank {
    std::string name;
    int fish = 0, plants = 0, accessories = 0;
    int64_t now = 0;  // the wall clock's ticks the meals are saved against
    // How long before `now` fish i last ate, in ticks (an hour when empty).
    std::function<int64_t(int)> mealAge = nullptr;
};

// Writes the tank's keys, in one transaction (or in the caller's batch, which it joins).
void SaveTank(engine::Prefs& p, const Tank& tank);

}  // namespace bench_store
