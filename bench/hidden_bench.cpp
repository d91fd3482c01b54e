// What leaving out covered parts saves in a crowded tank: the tank screen with N fish, 13 plants
// and 13 decorations on the real scene builders, stepped and drawn frame after frame onto a
// 1280 x 720 software target as a window without a graphics card draws (pictures turned
// straight onto it or copied from kept copies), with the painter leaving out what later opaque
// pictures cover (hiding 1) and drawing everything (hiding 0). After 10 s of game time the
// caches are full; each counted frame is one step and one draw:
//   time          the frame's step and draw on this thread
//   hidden px     target pixels of the pictures' boxes and the backdrop left out a frame
// Run the two side by side (--benchmark_repetitions=3), or, for counts that do not hang on the
// machine's load, one at a time under `valgrind --tool=callgrind --instr-atstart=no`: only the
// counted frames are instrumented.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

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

void BM_CrowdedTankFrame(benchmark::State& state) {
    const int fish = static_cast<int>(state.range(0));
    const bool hiding = state.range(1) != 0;
    engine::Log::SetQuiet(true);
    auto sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    if (!sdl) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_RenderSetLogicalSize(renderer, 1280, 720);
    {
        bench_store::TempFolder dir("tankful-hidden");
        auto prefs = engine::Prefs::Open(dir.File("prefs.sqlite"));
        bench_store::SaveTank(*prefs, {.name = CommonVars::FishTank, .fish = fish, .plants = 13, .accessories = 13,
                                       .now = engine::SystemWallClock().NowTicks()});
        engine::Runtime::Options o;
        o.prefs = prefs.get();
        engine::Runtime rt(std::move(o));
        scenes::RegisterAll(rt);
        scenes::StartIn(rt, "Tank");
        platform::Painter painter(renderer, true);
        painter.DrawsInto(target);
        painter.SetHiding(hiding);
        constexpr float kDt = 1.0f / 60;
        auto frame = [&] {
            rt.Step(kDt);
            painter.Draw(rt);
            painter.Warm(rt);
        };
        for (int i = 0; i < 10 * 60; ++i) frame();
        const long long hiddenBefore = painter.hiddenPixels();
        long frames = 0;
        CALLGRIND_START_INSTRUMENTATION;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        CALLGRIND_STOP_INSTRUMENTATION;
        state.counters["hidden px"] = static_cast<double>(painter.hiddenPixels() - hiddenBefore) / std::max(1L, frames);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(BM_CrowdedTankFrame)
    ->ArgNames({"fish", "hiding"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

BENCHMARK_MAIN();
