// The software painter's per-pixel loops, in pixels per nanosecond, once for each kernel this
// machine runs (plain, sse2, avx2; or only the built-in one in a build without a choice):
//   Over   kept copies with see-through edges copied onto the target (CopyOnto), whole and faded,
//          large and fish-sized
//   Fill   a half-dark dimmer over the whole window (FillOnto)
//   Turn   a tank's worth of fish pictures turned straight onto the window (TurnOnto), at their
//          width and narrowed to 60 % (a fish swimming half towards the glass: longer steps
//          across the picture, shorter rows)
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/sdl/SurfaceOps.h"
#if __has_include("platform/sdl/PixelKernels.h")
#include "platform/sdl/PixelKernels.h"
#define BLEND_BENCH_KERNELS 1
#endif

namespace {

// Picks the kernel of the benchmark's first argument; false (the run skipped) when it is not here.
bool UseKernel(benchmark::State& state) {
#ifdef BLEND_BENCH_KERNELS
    const auto k = static_cast<platform::PixelKernel>(state.range(0));
    if (!platform::UsePixelKernel(k)) {
        state.SkipWithError("not on this machine");
        return false;
    }
    state.SetLabel(platform::PixelKernelName(k));
#else
    state.SetLabel("built in");
#endif
    return true;
}

std::vector<int64_t> KernelArgs() {
#ifdef BLEND_BENCH_KERNELS
    return {0, 1, 2};
#else
    return {0};
#endif
}

void PixelRate(benchmark::State& state, int64_t pixels) {
    state.counters["px_per_ns"] = benchmark::Counter(static_cast<double>(pixels) * 1e-9, benchmark::Counter::kIsRate);
}

SDL_Surface* Target() {
    SDL_Surface* t = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(t, nullptr, 0x204060);
    return t;
}

// A fish-like picture: an ellipse whose edge fades over a quarter of its half-width (a soft glow,
// so that most of its pixels are see-through), in a gradient of colour.
SDL_Surface* Fish(int w, int h, uint32_t colour, float soft) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / soft, 0.0f, 1.0f);
            uint32_t shade = static_cast<uint32_t>(x * 255 / w);
            row[x] = (static_cast<uint32_t>(edge * 255) << 24) | ((colour + shade) & 0xFFFFFFu);
        }
    }
    return s;
}

void BM_Over(benchmark::State& state) {
    if (!UseKernel(state)) return;
    const auto alpha = static_cast<uint8_t>(state.range(1));
    const int w = static_cast<int>(state.range(2)), h = w * 2 / 3;
    SDL_Surface* target = Target();
    SDL_Surface* fish = Fish(w, h, 0x3070A0, 0.5f);
    platform::CopyPicture copy = platform::MakeCopyPicture(fish);
    const SDL_Rect all{0, 0, 1280, 720};
    const int count = 40 * 240 * 240 / (w * w);  // the same area of pictures whatever their size
    int64_t pixels = 0, frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const int x = static_cast<int>((i * 97 + frame * 3) % (1280 - w)), y = static_cast<int>((i * 61 + frame) % (720 - h));
            platform::CopyOnto(copy.pixels, copy.rows.data(), target, x, y, all, alpha);
        }
        ++frame;
        pixels += static_cast<int64_t>(count) * w * h;
    }
    PixelRate(state, pixels);
    SDL_FreeSurface(copy.pixels);
    SDL_FreeSurface(fish);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Over)->ArgsProduct({KernelArgs(), {255, 160}, {240, 90}})->ArgNames({"kernel", "alpha", "width"});

void BM_Fill(benchmark::State& state) {
    if (!UseKernel(state)) return;
    SDL_Surface* target = Target();
    const SDL_Rect all{0, 0, 1280, 720};
    int64_t pixels = 0;
    for (auto _ : state) {
        platform::FillOnto(target, all, 0x80000000u);  // the same work whatever is under it
        pixels += 1280 * 720;
    }
    PixelRate(state, pixels);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Fill)->ArgsProduct({KernelArgs()})->ArgNames({"kernel"});

void BM_Turn(benchmark::State& state) {
    if (!UseKernel(state)) return;
    const double squeeze = static_cast<double>(state.range(1)) / 100;
    SDL_Surface* target = Target();
    std::vector<SDL_Surface*> pictures;
    std::vector<platform::TurnPicture> sources;
    for (int i = 0; i < 100; ++i) {
        pictures.push_back(Fish(96 + i % 23, 60 + i % 13, 0x402010u * (1 + i % 5), 0.15f));
        sources.push_back(platform::MakeTurnPicture(pictures.back()));
    }
    const SDL_Rect all{0, 0, 1280, 720};
    int64_t pixels = 0, frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < sources.size(); ++i) {
            const SDL_Surface* p = pictures[i];
            const double degrees = -20 + static_cast<double>((frame + i * 7) % 41);
            const int w = std::max(1, static_cast<int>(std::lround(p->w * squeeze)));
            const SDL_FPoint pivot{w / 2.0f, p->h / 2.0f};
            const platform::TurnedBox box = platform::Turned(w, p->h, degrees, pivot);
            const int x = static_cast<int>(i * 97 % 1150), y = static_cast<int>(i * 61 % 620);
            platform::TurnOnto(sources[i], degrees, pivot, box, target, x, y, all, 255, squeeze);
            pixels += static_cast<int64_t>(w) * p->h;
        }
    }
    PixelRate(state, pixels);
    for (auto* s : pictures) SDL_FreeSurface(s);
    for (auto& s : sources) SDL_FreeSurface(s.pixels);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_Turn)->ArgsProduct({KernelArgs(), {100, 60}})->ArgNames({"kernel", "width"});

}  // namespace

BENCHMARK_MAIN();
