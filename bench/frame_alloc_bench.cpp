// Heap allocations of the steady frame: the tank screen with 100 fish, 13 plants and 13
// decorations on the real scene builders and the system wall clock, stepped and drawn frame
// after frame (drawn offscreen by the SDL backend's software renderer, with pictures at their
// exact size as `--headless` draws, and scaled by the renderer as a window's accelerated
// renderer draws). After a warm-up of 10 s of game time every cache is full and the counted
// frames should allocate nothing:
//   allocs/frame  calls of the global operator new per frame (replaced in this program only)
//   bytes/frame   bytes they asked for
// Allocations inside SDL and the system libraries (malloc) are not counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/AllScenes.h"

namespace {
std::atomic<long> gNews{0};
std::atomic<long> gNewBytes{0};
std::atomic<bool> gCounting{false};

void* Allocate(std::size_t n) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gNews.fetch_add(1, std::memory_order_relaxed);
        gNewBytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFish = 100, kPlants = 13, kAccessories = 13;

struct Store {
    std::string dir, file;
    Store() {
        char tmpl[] = "/tmp/tankful-alloc-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        file = dir + "/prefs.sqlite";
    }
    ~Store() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void FillTank(engine::Prefs& p) {
    const std::string tank = CommonVars::FishTank;
    const std::string meal = engine::TickStamp::ToText(engine::SystemWallClock().NowTicks() -
                                                       3600 * engine::TickStamp::kTicksPerSecond);
    engine::Prefs::Batch batch(p);
    p.SetInt(Keys::FishCount(tank), kFish);
    for (int i = 0; i < kFish; ++i) {
        const std::string uid = tank + std::to_string(100000 + i) + "777";
        p.SetInt(Keys::FishId(tank, i), i % 12);
        p.SetString(Keys::FishUid(tank, i), uid);
        p.SetString(Keys::FoodTime(tank, uid), meal);
        p.SetString(Keys::FoodTimeDeath(tank, uid), meal);
    }
    p.SetInt(Keys::PlantCount(tank), kPlants);
    for (int i = 0; i < kPlants; ++i) {
        p.SetInt(Keys::PlantId(tank, i), i);
        p.SetFloat(Keys::PlantPosX(tank, i), -7.6f + 1.2f * static_cast<float>(i));
        p.SetFloat(Keys::PlantPosY(tank, i), -3.5f);
        p.SetInt(Keys::PlantSortId(tank, i), 5 + i);
        p.SetFloat(Keys::PlantSize(tank, i), 1.0f);
    }
    p.SetInt(Keys::AccessCount(tank), kAccessories);
    for (int i = 0; i < kAccessories; ++i) {
        p.SetInt(Keys::AccessId(tank, i), i);
        p.SetFloat(Keys::AccessPosX(tank, i), 7.6f - 1.2f * static_cast<float>(i));
        p.SetFloat(Keys::AccessPosY(tank, i), -4.0f);
        p.SetInt(Keys::AccessSortId(tank, i), 20 + i);
        p.SetFloat(Keys::AccessSize(tank, i), 1.0f);
    }
    batch.Commit();
}

void BM_SteadyFrameAllocations(benchmark::State& state) {
    const bool exact = state.range(0) != 0;
    engine::Log::SetQuiet(true);
    auto sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    if (!sdl) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        Store store;
        auto prefs = engine::Prefs::Open(store.file);
        FillTank(*prefs);
        engine::Runtime::Options o;
        o.prefs = prefs.get();
        engine::Runtime rt(std::move(o));
        scenes::RegisterAll(rt);
        scenes::StartIn(rt, "Tank");
        platform::Painter painter(renderer, exact);
        constexpr float kDt = 1.0f / 60;
        auto frame = [&] {
            rt.Step(kDt);
            painter.Draw(rt);
            painter.Warm(rt);
        };
        for (int i = 0; i < 10 * 60; ++i) frame();

        long frames = 0;
        gNews = 0;
        gNewBytes = 0;
        gCounting = true;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        gCounting = false;
        state.counters["allocs/frame"] = static_cast<double>(gNews.load()) / std::max(1L, frames);
        state.counters["bytes/frame"] = static_cast<double>(gNewBytes.load()) / std::max(1L, frames);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(BM_SteadyFrameAllocations)
    ->ArgName("exact")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

BENCHMARK_MAIN();
