// Cleaning the glass: the dust's scratch-off mask is updated on every frame the finger is held.
// The surface is the tank screen's: 1280 x 720 logical px, 320 x 180 cells, a 46 px brush, and
// the finger moves 24 px a frame (a brisk wipe at 60 frames a second).
//   BM_ScratchMaskStep    - one held frame's stroke segment written into the mask (the cells
//                           erased and the soft rim along the stroke)
//   BM_ScratchFrame       - a whole offscreen frame of the dust while the finger wipes: the mask
//                           step, the changed part of the picture re-masked and uploaded, drawn
//   BM_StillDustFrame     - the same frame with the finger still: the difference to
//                           BM_ScratchFrame is the cost of one mask update on screen
//   BM_RemaskStrokeArea   - the picture re-masked where one such frame changed the mask
//                           (about 180 x 110 px: the segment, the brush and its soft rim)
//   BM_RemaskWholeGlass   - the whole 1280 x 720 picture re-masked (after a reset)
// Goal: one mask update (step + re-mask) well below 2 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SurfaceOps.h"

namespace {

using engine::Vec2;

struct Glass {
    std::unique_ptr<engine::Runtime> rt;
    engine::ScratchOff* dust = nullptr;
    Vec2 at{40, 60};
    Vec2 dir{24, 2.4f};

    Glass() {
        engine::Log::SetQuiet(true);
        rt = std::make_unique<engine::Runtime>(engine::Runtime::Options{});
        engine::Runtime& r = *rt;
        auto& cam = r.CreateObject("Main Camera");
        cam.transform().SetPosition({0, 0, -9.27f});
        cam.AddComponent<engine::Camera>();
        auto& canvas = r.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& fungus = r.CreateObject("Fungus", &canvas);
        fungus.transform().SetPosition({640, 360, 0});
        fungus.AddComponent<engine::UIRect>().size = {1280, 720};
        auto& img = fungus.AddComponent<engine::Image>();
        img.sprite = engine::SpriteLibrary::Load("art/ui/dust.svg");
        img.preserveAspect = false;
        img.raycastTarget = false;
        dust = &fungus.AddComponentWith<engine::ScratchOff>([](engine::ScratchOff& so) {
            so.gridWidth = 320;
            so.gridHeight = 180;
            so.brushRadius = 46;
        });
        r.Step(1.0f / 60);
    }

    // One held frame: the finger goes on along a zig-zag over the glass; the dust is whole again
    // (outside the timing) once the finger has been over all of it.
    void Stroke(benchmark::State& state) {
        Vec2 next = at + dir;
        if (next.x < 20 || next.x > 1260) {
            dir.x = -dir.x;
            next = at + Vec2(0, 60);
            if (next.y > 700) {
                state.PauseTiming();
                dust->ResetSurface();
                next = {40, 60};
                if (auto* backend = current) backend->DrawOffscreen(*rt);
                state.ResumeTiming();
            }
        }
        dust->ScratchLine(at, next);
        at = next;
    }
    platform::SdlPlatform* current = nullptr;
};

void BM_ScratchMaskStep(benchmark::State& state) {
    Glass g;
    for (auto _ : state) g.Stroke(state);
}

void DustFrames(benchmark::State& state, bool wiping) {
    auto backend = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    if (!backend) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    Glass g;
    g.current = backend.get();
    for (int i = 0; i < 5; ++i) backend->DrawOffscreen(*g.rt);  // the picture rasterized and cached
    for (auto _ : state) {
        if (wiping) g.Stroke(state);
        benchmark::DoNotOptimize(backend->DrawOffscreen(*g.rt));
    }
}

void BM_ScratchFrame(benchmark::State& state) { DustFrames(state, true); }
void BM_StillDustFrame(benchmark::State& state) { DustFrames(state, false); }

void Remask(benchmark::State& state, SDL_Rect area) {
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(from, nullptr, 0xC0607040u);
    Glass g;
    g.dust->ScratchLine({600, 360}, {624, 362});
    for (auto _ : state) {
        platform::ApplyMask(from, to, g.dust->mask().data(), 320, 180, area);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
}

void BM_RemaskStrokeArea(benchmark::State& state) { Remask(state, {540, 300, 180, 112}); }
void BM_RemaskWholeGlass(benchmark::State& state) { Remask(state, {0, 0, 1280, 720}); }

}  // namespace

BENCHMARK(BM_RemaskStrokeArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemaskWholeGlass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScratchMaskStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillDustFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
