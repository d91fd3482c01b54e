// Writes a saved game for the benchmarks: the first tank with N fish (every species in turn, all
// fed an hour ago), and P plants and A decorations spread along the sand, as the game itself
// would have saved them.
//
//     tankful_make_store STORE FISH [PLANTS [ACCESSORIES]]
//
// The store file is replaced if it exists. Exit status 0, or 2 with a message.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace {

constexpr int kSpecies = 12;
constexpr int kPlantKinds = 13;
constexpr int kAccessKinds = 13;

bool Count(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int fish = 0, plants = 0, access = 0;
    if (argc < 3 || argc > 5 || !Count(argv[2], fish) || (argc > 3 && !Count(argv[3], plants)) ||
        (argc > 4 && !Count(argv[4], access))) {
        std::fprintf(stderr, "usage: tankful_make_store STORE FISH [PLANTS [ACCESSORIES]]\n");
        return 2;
    }
    const std::string store = argv[1];
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix, ec);

    engine::Log::SetQuiet(true);
    auto p = engine::Prefs::Open(store);
    const std::string tank = CommonVars::FishTank;
    const int64_t now = engine::SystemWallClock().NowTicks();
    const std::string meal = engine::TickStamp::ToText(now - 3600 * engine::TickStamp::kTicksPerSecond);

    engine::Prefs::Batch batch(*p);
    p->SetInt(Keys::FishCount(tank), fish);
    for (int i = 0; i < fish; ++i) {
        const std::string uid = tank + std::to_string(100000 + i) + "777";
        p->SetInt(Keys::FishId(tank, i), i % kSpecies);
        p->SetString(Keys::FishUid(tank, i), uid);
        p->SetString(Keys::FoodTime(tank, uid), meal);
        p->SetString(Keys::FoodTimeDeath(tank, uid), meal);
    }
    // Spread over the width of the tank, alternating near and far along the sand.
    auto x = [](int i, int n) { return n <= 1 ? 0.0f : -7.6f + 15.2f * static_cast<float>(i) / (n - 1); };
    p->SetInt(Keys::PlantCount(tank), plants);
    for (int i = 0; i < plants; ++i) {
        p->SetInt(Keys::PlantId(tank, i), i % kPlantKinds);
        p->SetFloat(Keys::PlantPosX(tank, i), x(i, plants));
        p->SetFloat(Keys::PlantPosY(tank, i), i % 2 ? -3.4f : -3.7f);
        p->SetInt(Keys::PlantSortId(tank, i), 5 + i);
        p->SetFloat(Keys::PlantSize(tank, i), 1.0f);
    }
    p->SetInt(Keys::AccessCount(tank), access);
    for (int i = 0; i < access; ++i) {
        p->SetInt(Keys::AccessId(tank, i), i % kAccessKinds);
        p->SetFloat(Keys::AccessPosX(tank, i), -x(i, access));
        p->SetFloat(Keys::AccessPosY(tank, i), i % 2 ? -3.8f : -4.1f);
        p->SetInt(Keys::AccessSortId(tank, i), 5 + plants + i);
        p->SetFloat(Keys::AccessSize(tank, i), 1.0f);
    }
    batch.Commit();
    return 0;
}
