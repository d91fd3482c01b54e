// Turning fish pictures straight onto a window-sized target, as a software frame with many fish
// does: a set of different pictures (each fish its own size), each drawn once a frame at a new
// angle. Reports the cost per picture and per turned pixel, against the older way of making a
// turned copy first (which SDL then blends).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/SurfaceOps.h"

namespace {

// A fish-like picture: an opaque ellipse with a soft edge on a clear ground.
SDL_Surface* Fish(int w, int h, uint32_t colour) {
    // The format is ARGB8888 with a full alpha byte, which the soft rim and the clear ground need.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            // Distance inside the rim, scaled by half the width to give pixels, so the edge fades
            // over about one pixel across. With w = 100, a point at radius 0.99 has 0.01 * 50 =
            // 0.5 and gets alpha 127; at 0.98 and further in, the clamp gives 255.
            float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * w / 2, 0.0f, 1.0f);
            // The colour is stored at full strength beside its alpha, not multiplied by it, and
            // its own top byte is masked off so that only the edge sets the alpha.
            row[x] = (static_cast<uint32_t>(edge * 255) << 24) | (colour & 0xFFFFFFu);
        }
    }
    return s;
}

// The pictures, their turn sources and the 1280 x 720 target, all freed together. sources[i] is
// made from pictures[i], so the benches use one index for both.
struct Scene {
    std::vector<SDL_Surface*> pictures;
    std::vector<platform::TurnPicture> sources;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    explicit Scene(int count, int size) {
        for (int i = 0; i < count; ++i) {
            // For size 100 the widths run from 100 to 116 and the heights from 66 to 76. 17 and 11
            // share no factor, so a pair of sizes comes back only after 187 pictures.
            int w = size + i % 17, h = size * 2 / 3 + i % 11;
            pictures.push_back(Fish(w, h, 0xFF000000u | (i * 0x2F4F6Fu)));
            sources.push_back(platform::MakeTurnPicture(pictures.back()));
        }
    }
    ~Scene() {
        for (auto* s : pictures) SDL_FreeSurface(s);
        // A source has a surface of its own besides the picture it was made from, so both lists
        // are freed.
        for (auto& s : sources) SDL_FreeSurface(s.pixels);
        SDL_FreeSurface(target);
    }
};

// Measures turning and drawing in one pass, with no surface made inside the timed loop.
void BM_TurnOntoTarget(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SDL_Rect all{0, 0, 1280, 720};
    int frame = 0;
    int64_t pixels = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < scene.sources.size(); ++i) {
            const SDL_Surface* p = scene.pictures[i];
            // Angles run from 5 to 44 degrees and never reach 0, so no picture is drawn unturned.
            // Each picture moves on one degree a frame: picture 0 has 6 degrees in frame 1 and 7
            // in frame 2.
            double deg = 5 + (frame + i) % 40;
            SDL_FPoint pivot{p->w / 2.0f, p->h / 2.0f};
            platform::TurnedBox box = platform::Turned(p->w, p->h, deg, pivot);
            // Fixed strides scatter the boxes the same way every frame: picture 12 lands at 1164 %
            // 1150 = 14 and 732 % 600 = 132. The other two benches use the same places, so their
            // figures compare.
            int x = static_cast<int>(i * 97 % 1150), y = static_cast<int>(i * 61 % 600);
            platform::TurnOnto(scene.sources[i], deg, pivot, box, scene.target, x, y, all, 255);
            // Counts the whole turned box, clear corners included.
            pixels += box.w * box.h;
        }
    }
    // An inverted rate is time divided by count, so this reads as seconds per picture: 200
    // pictures in a 4 ms frame give 0.00002.
    state.counters["pictures"] = benchmark::Counter(static_cast<double>(state.iterations() * scene.sources.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["box_pixel"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate |
                                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnOntoTarget)->Args({200, 100})->Args({20, 100})->Args({1, 100})->Args({1, 50})->Unit(benchmark::kMillisecond);

// The kept copies a fish held at one angle is drawn from: premultiplied, clear runs passed over.
void BM_KeptCopyOntoTarget(benchmark::State& state) {
    // The copies are made before the timed loop, so only the copying is measured.
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    SDL_Rect all{0, 0, 1280, 720};
    struct Kept {
        SDL_Surface* pixels;
        std::vector<platform::RowSpan> rows;
    };
    std::vector<Kept> kept;
    for (size_t i = 0; i < scene.sources.size(); ++i) {
        const SDL_Surface* p = scene.pictures[i];
        SDL_FPoint pivot{p->w / 2.0f, p->h / 2.0f};
        // The same angle, size and pivot go to Turned and TurnOnto, so the box fits the picture
        // drawn into it.
        platform::TurnedBox box = platform::Turned(p->w, p->h, 20, pivot);
        Kept k{SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888), {}};
        platform::TurnOnto(scene.sources[i], 20, pivot, box, k.pixels, 0, 0, {0, 0, box.w, box.h}, 255);
        // The spans describe finished pixels, so they are found only after the turn has been
        // drawn.
        platform::FindRowSpans(k.pixels, k.rows);
        kept.push_back(std::move(k));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < kept.size(); ++i) {
            int x = static_cast<int>(i * 97 % 1150), y = static_cast<int>(i * 61 % 600);
            platform::CopyOnto(kept[i].pixels, kept[i].rows.data(), scene.target, x, y, all, 255);
        }
    }
    // Kept has no destructor and the vector holds plain pointers, so the surfaces are freed here
    // by hand.
    for (auto& k : kept) SDL_FreeSurface(k.pixels);
    state.counters["pictures"] = benchmark::Counter(static_cast<double>(state.iterations() * kept.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KeptCopyOntoTarget)->Args({200, 100})->Unit(benchmark::kMillisecond);

// Uses the angles and places of BM_TurnOntoTarget, but allocates and frees a surface for each
// picture, and that cost is part of the time.
void BM_TurnedCopyThenBlend(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < scene.pictures.size(); ++i) {
            SDL_Surface* p = scene.pictures[i];
            double deg = 5 + (frame + i) % 40;
            SDL_FPoint pivotOut;
            SDL_Surface* turned = platform::Rotate(p, deg, {p->w / 2.0f, p->h / 2.0f}, pivotOut);
            SDL_SetSurfaceBlendMode(turned, SDL_BLENDMODE_BLEND);
            // SDL takes only x and y from this rectangle and writes the clipped result back into
            // it, so it is built anew for each blit.
            SDL_Rect at{static_cast<int>(i * 97 % 1150), static_cast<int>(i * 61 % 600), turned->w, turned->h};
            SDL_BlitSurface(turned, nullptr, scene.target, &at);
            SDL_FreeSurface(turned);
        }
    }
    state.counters["pictures"] = benchmark::Counter(static_cast<double>(state.iterations() * scene.pictures.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnedCopyThenBlend)->Args({200, 100})->Args({20, 100})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
