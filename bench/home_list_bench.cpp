// Building the home screen's tank list for a player with many tanks: 20 tanks of 50 fish each,
// every tank with its thumbnail file (320 x 180) in the data folder. One iteration loads the
// "Home" scene and runs its first two frames: the list makes its entries, and every entry reads
// its care summary from the store and loads its thumbnail. Drawing is not part of it (no platform). Goal: median below
// 30 ms.
//   BM_HomeListBuild/T   T tanks of 50 fish
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_store.h"
#include "core/SavedKeys.h"
#include "core/Thumbnails.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "home/TankCare.h"
#include "scenes/HomeScene.h"

namespace {

constexpr int kFishPerTank = 50;
constexpr int kThumbW = 320, kThumbH = 180;

// ---- a real PNG of the thumbnail's size (uncompressed deflate blocks: the largest it can be)

uint32_t Crc(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}
void Put32(std::string& s, uint32_t v) {
    for (int sh = 24; sh >= 0; sh -= 8) s.push_back(static_cast<char>((v >> sh) & 0xFF));
}
void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    Put32(png, Crc(body));
}
std::string ThumbnailPng(int seed) {
    std::string raw;
    for (int y = 0; y < kThumbH; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < kThumbW; ++x) {
            raw.push_back(static_cast<char>(20 + (x + seed * 7) % 60));
            raw.push_back(static_cast<char>(90 + y / 3));
            raw.push_back(static_cast<char>(150 + (x * y + seed) % 90));
            raw.push_back(static_cast<char>(255));
        }
    }
    std::string z = "\x78\x01";
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    for (size_t at = 0; at < raw.size(); at += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
    }
    Put32(z, (b << 16) | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Put32(ihdr, kThumbW);
    Put32(ihdr, kThumbH);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

// ---- the store: tanks in every state, as a player who plays a lot would have them

void SaveTanks(engine::Prefs& p, const std::string& store, int tanks, int64_t now) {
    engine::Prefs::Batch batch(p);
    for (const char* seen : {"MAINGUIDE", "TANKGUIDE1", "TANKGUIDE2", "ADSETTINGFIRST"}) p.SetInt(seen, 1);
    p.SetInt(Keys::kTankCount, tanks);
    p.SetInt(Keys::kTankSlotCount, tanks + 1);
    const int64_t hour = 3600 * engine::TickStamp::kTicksPerSecond;
    for (int t = 0; t < tanks; ++t) {
        const std::string name = "Tank " + std::to_string(t);
        p.SetString(Keys::TankNames(t), name);
        // Fed, hungry and dead fish.
        bench_store::SaveTank(p, {.name = name, .fish = kFishPerTank, .now = now,
                                  .mealAge = [t, hour](int i) { return hour * ((t + i) % 20); }});
        p.SetString(Keys::DustTime(name), engine::TickStamp::ToText(now - hour * 10 * t));
        const std::string file = Thumbnails::NewFile(store, name, now - hour);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << ThumbnailPng(t);
    }
    batch.Commit();
}

void BM_HomeListBuild(benchmark::State& state) {
    const int tanks = static_cast<int>(state.range(0));
    engine::Log::SetQuiet(true);
    bench_store::TempFolder dir("tankful-home-list");
    const std::string store = dir.File("prefs.sqlite");
    auto prefs = engine::Prefs::Open(store);
    const int64_t now = engine::TickStamp::FromDateTime({2026, 12, 23, 12, 0, 0});
    SaveTanks(*prefs, store, tanks, now);

    engine::Runtime::Options o;
    o.seed = 7;
    o.wallClock = std::make_unique<engine::ManualWallClock>(now);
    o.prefs = prefs.get();
    engine::Runtime rt(std::move(o));
    rt.RegisterScene(scenes::kHomeScene, scenes::BuildHomeScene);
    rt.LoadScene(scenes::kHomeScene);  // the survivors placed once, as after the first screen
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);

    // The entries are made in the list's first frame and fill themselves in their own first.
    for (auto _ : state) {
        rt.LoadScene(scenes::kHomeScene);
        rt.Step(1.0f / 60);
        rt.Step(1.0f / 60);
    }
    // The list really is what a player sees: an entry per tank, each with its own picture.
    int shown = 0;
    for (const TankCare* care : rt.FindObjectsOfType<TankCare>()) {
        const engine::Image* img = care->Thumbnail.get();
        if (img && img->sprite && img->sprite->path.find("/thumbnails/") != std::string::npos) ++shown;
    }
    if (shown != tanks) state.SkipWithError(("only " + std::to_string(shown) + " thumbnails shown").c_str());
    state.counters["tanks"] = tanks;
}

}  // namespace

BENCHMARK(BM_HomeListBuild)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
