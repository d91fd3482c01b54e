// The software painter's per-pixel loops, in pixels per nanosecond, once for each kernel this
// machine runs (plain, sse2, avx2; or only the built-in one in a build without a choice):
//   Over   kept copies with see-through edges copied onto the target (CopyOnto), whole and faded,
//          large and fish-sized
//   Fill   a half-dark dimmer over the whole window (FillOnto)
//   Turn   a tank's worth of fish pictures turned straight onto the window (TurnOnto), at their
//          width and narrowed to 60 % (a fish swimming half towards the glass: longer steps
//          across the picture, shorter rows)
//   TurnRun  the turning loop alone on rows of 1-127 samples (length 0: 63 on average, as in a
//          tank of narrowed fish) or of one length, across one fish picture that stays in the
//          cache: the loop's own cost and its cost a row, without the memory a whole tank reads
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

#ifdef BLEND_BENCH_KERNELS
void BM_TurnRun(benchmark::State& state) {
    if (!UseKernel(state)) return;
    SDL_Surface* fish = Fish(110, 66, 0x3070A0u, 0.15f);
    const platform::TurnPicture picture = platform::MakeTurnPicture(fish);
    const SDL_Surface* p = picture.pixels;
    // Rows between two places inside the picture, a slant and a length each, the same every run.
    std::vector<platform::TurnRun> runs;
    uint32_t seed = 12345;
    auto next = [&] { return static_cast<int64_t>((seed = seed * 1664525u + 1013904223u) >> 8); };
    for (int i = 0; i < 509; ++i) {
        platform::TurnRun run;
        run.pixels = static_cast<const uint32_t*>(p->pixels);
        run.pitch = p->pitch / 4;
        run.n = state.range(1) > 0 ? static_cast<int>(state.range(1)) : 1 + i * 37 % 127;
        const int64_t spanX = static_cast<int64_t>(p->w - 1) * 65536 - 1, spanY = static_cast<int64_t>(p->h - 1) * 65536 - 1;
        run.fx = next() % spanX, run.fy = next() % spanY;
        const int64_t toX = next() % spanX, toY = run.fy + (next() % spanY - run.fy) / 4;
        run.stepX = run.n > 1 ? (toX - run.fx) / (run.n - 1) : 0;
        run.stepY = run.n > 1 ? (toY - run.fy) / (run.n - 1) : 0;
        runs.push_back(run);
    }
    std::vector<uint32_t> row(128, 0xFF204060u);
    const auto turnRun = platform::Loops().turnRun;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (const platform::TurnRun& run : runs) {
            turnRun(run, row.data());
            pixels += run.n;
        }
        benchmark::DoNotOptimize(row.data());
    }
    PixelRate(state, pixels);
    state.counters["ns_per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(runs.size()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SDL_FreeSurface(picture.pixels);
    SDL_FreeSurface(fish);
}
BENCHMARK(BM_TurnRun)->ArgsProduct({KernelArgs(), {0, 3, 7, 12}})->ArgNames({"kernel", "length"});
#endif

}  // namespace

BENCHMARK_MAIN();
