// Turning fish pictures straight onto a window-sized target, as a software frame with many fish
// does: a set of different pictures (each fish its own size), each drawn once a frame at a new
// angle. Reports the cost per picture and per turned pixel, against the older way of making a
// turned copy first (which SDL then blends).
//
// BM_TankTails: the game's own fish tails (SvgCache, as the painter asks for them: each fish at
// its own size, its tail beating through a few angles about a slowly drifting tilt, a few fish
// turning round), drawn for a run of frames from the cache's kept copies where it has one and
// turned straight on where not; /0 turns every one straight on (no kept copies). Reports the
// cost per tail drawn, the share drawn from kept copies and the copies' memory.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render.h"
#include "platform/sdl/SurfaceOps.h"
#include "platform/sdl/SvgCache.h"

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

void BM_TankTails(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    const int fish = static_cast<int>(state.range(1));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    static platform::PictureStore none("");
    platform::SvgCache cache(renderer, true, none);
    static const char* kTails[] = {"guppy", "neon_tetra", "zebra_danio", "goldfish", "clownfish", "angelfish",
                                   "betta", "discus", "koi", "blue_tang", "yellow_tang", "pufferfish"};
    struct Tail {
        engine::SpriteRef sprite;
        int w, h;
        float phase, tilt, drift;
        bool flip;
    };
    std::vector<Tail> tails;
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8 & 0xFFFF; };
    for (int i = 0; i < fish; ++i) {
        engine::SpriteRef s = engine::SpriteLibrary::Load(std::string("art/fish/") + kTails[i % 12] + "_tail.svg");
        if (!s) s = engine::SpriteLibrary::Load(std::string("art/fish/") + kTails[0] + "_tail.svg");
        float scale = 0.9f + 0.4f * next() / 65535.0f;  // as the tank draws its fish
        int w = static_cast<int>(150 * scale), h = static_cast<int>(w * 0.62f);
        tails.push_back({s, w, h, next() / 10000.0f, (next() % 41) - 20.0f, (next() % 3) - 1.0f, i % 2 == 1});
    }
    SDL_Rect all{0, 0, 1280, 720};
    int frame = 0;
    int64_t drawn = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < tails.size(); ++i) {
            Tail& t = tails[i];
            platform::SvgCache::Picture* p = t.sprite ? cache.Get(*t.sprite, static_cast<float>(t.w), static_cast<float>(t.h)) : nullptr;
            if (!p) continue;
            // The tail's beat about a tilt that drifts a degree every second or so; one fish in
            // ten is narrowed (heading partly into the tank), its width in steps as the painter's.
            float tilt = t.tilt + t.drift * frame / 60.0f;
            int deg = static_cast<int>(std::lround(tilt + 11 * std::sin(frame * 0.11f + t.phase)));
            deg = ((deg % 360) + 360) % 360;
            int w = i % 10 == 3 ? t.w * (24 + (frame / 90) % 6) / 32 : t.w;
            SDL_FPoint pivot{std::round(0.35f * w), std::round(0.5f * t.h)};
            int x = static_cast<int>(i * 97 % 1150), y = static_cast<int>(i * 61 % 600);
            const platform::SvgCache::KeptTurn* k =
                kept ? cache.KeptTurnFor(*p, w, t.h, t.flip, false, deg, pivot, t.w, true) : nullptr;
            if (k) {
                platform::CopyOnto(k->pixels, k->rows.data(), target, x + k->at.x, y + k->at.y, all, 255);
            } else if (const platform::TurnPicture* src = cache.TurnableFor(*p, t.w, t.h, t.flip, false)) {
                platform::TurnedBox box = platform::Turned(w, t.h, deg, pivot);
                platform::TurnOnto(*src, deg, pivot, box, target, x, y, all, 255, static_cast<double>(w) / t.w);
            }
            ++drawn;
        }
        cache.EndFrame();
    }
    const auto& c = cache.turnCounts();
    const double asks = static_cast<double>(c.made + c.reused + c.straight);
    state.counters["tail"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
    state.counters["kept_share"] = asks > 0 ? c.reused / asks : 0;
    state.counters["turn_MB"] = cache.turnBytes() / 1048576.0;
    state.counters["made_share"] = asks > 0 ? c.made / asks : 0;
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
// A few seconds of frames, so the copies of every angle are made and drawn from.
BENCHMARK(BM_TankTails)->Args({1, 100})->Args({0, 100})->Args({1, 300})->Args({0, 300})->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
