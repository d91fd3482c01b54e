// What a celebration costs a frame of the real home screen, drawn offscreen at 1280 x 720 by the
// SDL backend's software renderer (the slowest way the game draws):
//   BM_HomeFrameAtRest          - a frame of the home screen with nothing celebrated
//   BM_HomeFrameWheelWin        - the frames of a wheel win: coins flying into the display as
//                                 it counts up, and the confetti (2.5 s of frames, one burst per
//                                 iteration); "worst_ms" is the slowest frame of them all
// A frame's budget at 60 fps is 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "bench/bench_store.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/HomeScene.h"
#include "shell/Celebration.h"

namespace {

struct Home {
    bench_store::TempFolder dir{"tankful-celebration"};
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(dir.File("prefs.sqlite"));
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<platform::SdlPlatform> backend = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);

    Home() {
        engine::Log::SetQuiet(true);
        for (const char* flag : {Keys::kAdSettingFirst, Keys::kMainGuide, Keys::kTankGuide1}) prefs->SetInt(flag, 1);
        engine::Runtime::Options o;
        o.seed = 7;
        o.wallClock = std::make_unique<engine::ManualWallClock>(engine::TickStamp::FromDateTime({2026, 12, 23, 12, 0, 0}));
        o.prefs = prefs.get();
        rt = std::make_unique<engine::Runtime>(std::move(o));
        rt->RegisterScene(scenes::kHomeScene, scenes::BuildHomeScene);
        rt->LoadScene(scenes::kHomeScene);
        // Past the daily bonus, every picture warm.
        for (int i = 0; i < 120; ++i) Frame();
        if (auto* bonus = rt->FindObject("DailyBonusPanel")) bonus->SetActive(false);
        for (int i = 0; i < 60; ++i) Frame();
    }
    double Frame() {
        const auto t0 = std::chrono::steady_clock::now();
        rt->Step(1.0f / 60);
        if (backend) backend->DrawOffscreen(*rt);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_HomeFrameAtRest(benchmark::State& state) {
    Home home;
    if (!home.backend) return state.SkipWithError("SDL cannot start");
    for (auto _ : state) home.Frame();
}

void BM_HomeFrameWheelWin(benchmark::State& state) {
    Home home;
    if (!home.backend) return state.SkipWithError("SDL cannot start");
    double worst = 0;
    int balance = 100;
    for (auto _ : state) {
        Celebration::Coins(*home.rt, {400, 360}, balance, balance + 100);
        Celebration::Confetti(*home.rt);
        balance += 100;
        for (int f = 0; f < 150; ++f) worst = std::max(worst, home.Frame());
    }
    state.counters["worst_ms"] = worst;
}

}  // namespace

BENCHMARK(BM_HomeFrameAtRest)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HomeFrameWheelWin)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
