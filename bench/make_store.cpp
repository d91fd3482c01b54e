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

#include "bench/bench_store.h"
#include "core/CommonVars.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace {

bool Count(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench_store::Tank tank{.name = CommonVars::FishTank, .now = engine::SystemWallClock().NowTicks()};
    if (argc < 3 || argc > 5 || !Count(argv[2], tank.fish) || (argc > 3 && !Count(argv[3], tank.plants)) ||
        (argc > 4 && !Count(argv[4], tank.accessories))) {
        std::fprintf(stderr, "usage: tankful_make_store STORE FISH [PLANTS [ACCESSORIES]]\n");
        return 2;
    }
    const std::string store = argv[1];
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix, ec);

    engine::Log::SetQuiet(true);
    auto p = engine::Prefs::Open(store);
    bench_store::SaveTank(*p, tank);
    return 0;
}
