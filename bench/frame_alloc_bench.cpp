// Heap allocations of the steady frame: the tank screen with 100 fish, 13 plants and 13
// decorations on the real scene builders and the system wall clock, stepped and drawn frame
// after frame (drawn offscreen by the SDL backend's software renderer: with pictures at their
// exact size drawn straight onto the target as a window without a graphics card and
// `--headless` draw (mode 2), the same as turned copies blended by SDL (mode 1), and scaled by
// the renderer as a window's accelerated renderer draws (mode 0)). After a warm-up of 10 s of game time every cache is full and the counted
// frames should allocate nothing:
//   allocs/frame  calls of the global operator new per frame (replaced in this program only)
//   bytes/frame   bytes they asked for
// Allocations inside SDL and the system libraries (malloc) are not counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "bench/bench_store.h"
#include "core/CommonVars.h"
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

void BM_SteadyFrameAllocations(benchmark::State& state) {
    const bool exact = state.range(0) != 0, onto = state.range(0) == 2;
    engine::Log::SetQuiet(true);
    auto sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    if (!sdl) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        bench_store::TempFolder dir("tankful-alloc");
        auto prefs = engine::Prefs::Open(dir.File("prefs.sqlite"));
        bench_store::SaveTank(*prefs, {.name = CommonVars::FishTank, .fish = kFish, .plants = kPlants,
                                       .accessories = kAccessories, .now = engine::SystemWallClock().NowTicks()});
        engine::Runtime::Options o;
        o.prefs = prefs.get();
        engine::Runtime rt(std::move(o));
        scenes::RegisterAll(rt);
        scenes::StartIn(rt, "Tank");
        platform::Painter painter(renderer, exact);
        if (onto) painter.DrawsInto(target);
        painter.SetTurnsOntoTarget(onto);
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
    ->ArgName("mode")
    ->Arg(2)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

BENCHMARK_MAIN();
