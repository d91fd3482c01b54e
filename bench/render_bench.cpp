// Drawing a tank offscreen at 1280 x 720 with the SDL backend's software renderer (what
// `--headless` screenshots use; a window's accelerated renderer is faster still):
//   BM_RenderFrame100Sprites   - sand, 100 sprites (fish of every species swimming, some
//                                turning, mirrored or tilted, and plants), after a warm-up
//                                that fills the picture caches
//   BM_RenderFrameWithUi       - the same and a tank screen's UI over it (panel, buttons,
//                                labels with markup)
//   BM_FirstFrameColdCaches    - the first frame of that scene with nothing cached yet: every
//                                picture rasterized from its SVG
//   BM_OpenSandPanel/0, /1     - the first frame that shows a closed panel of the eight sand
//                                pictures: /0 as drawn straight away (each rasterized in that
//                                frame), /1 after the painter warmed the scene's pictures
//                                behind the frames before it (what the game does)
// Goal: BM_RenderFrame100Sprites median below 8 ms. Each repetition starts cold and warms up over
// a whole tilt cycle first, so the figure is a steady-state frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

const char* const kFish[] = {"angelfish", "betta",   "blue_tang", "clownfish",  "discus",      "goldfish",
                             "guppy",     "koi",     "neon_tetra", "pufferfish", "yellow_tang", "zebra_danio"};
constexpr int kTiltPeriod = 120;  // frames

const char* const kPlants[] = {"kelp", "java_fern", "amazon_sword", "anubias", "cabomba", "hornwort"};

struct Tank {
    std::unique_ptr<engine::Runtime> rt;
    std::vector<engine::SpriteRenderer*> fish;

    explicit Tank(bool withUi) {
        engine::Log::SetQuiet(true);
        rt = std::make_unique<engine::Runtime>(engine::Runtime::Options{});
        engine::Runtime& r = *rt;
        auto& cam = r.CreateObject("Main Camera");
        cam.transform().SetPosition({0, 0, -9.27f});
        cam.AddComponent<engine::Camera>();

        auto sprite = [&](const std::string& path, Vec3 pos, Vec2 size) -> engine::SpriteRenderer& {
            auto& o = r.CreateObject(path);
            o.transform().SetPosition(pos);
            auto& sr = o.AddComponent<engine::SpriteRenderer>();
            sr.sprite = engine::SpriteLibrary::Load(path);
            sr.size = size;
            return sr;
        };
        sprite("art/sand/sand0.svg", {0, -4, 5}, {18, 0}).sortingOrder = -1;
        // 12 plants and 88 fish: 100 sprites over the sand.
        for (int i = 0; i < 12; ++i)
            sprite(std::string("art/plants/") + kPlants[i % 6] + ".svg", {-8.0f + i * 1.45f, -2.6f, 2.0f - i * 0.1f},
                   {0, 2.0f + (i % 3) * 0.6f});
        for (int i = 0; i < 88; ++i) {
            float x = -8.0f + (i * 37 % 160) / 10.0f, y = -3.0f + (i * 53 % 70) / 10.0f;
            auto& f = sprite(std::string("art/fish/") + kFish[i % 12] + ".svg", {x, y, (i % 10) * 0.1f},
                             {1.2f + (i % 5) * 0.25f, 0});
            f.facing = i % 4 == 0 ? -1.0f : i % 7 == 0 ? 0.4f : 1.0f;
            f.extraRotation = i % 3 == 0 ? (i % 2 ? 8.0f : -6.0f) : 0.0f;
            fish.push_back(&f);
        }
        if (withUi) AddUi(r);
        r.Step(1.0f / 60);
    }

    static void AddUi(engine::Runtime& r) {
        auto& canvas = r.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto element = [&](const std::string& name, Vec2 at, Vec2 size) -> engine::GameObject& {
            auto& o = r.CreateObject(name, &canvas);
            o.transform().SetPosition({at.x, at.y, 0});
            o.AddComponent<engine::UIRect>().size = size;
            return o;
        };
        element("TopBar", {640, 40}, {1280, 80}).AddComponent<engine::Image>().shape.cornerRadius = 0;
        auto& coins = element("CoinTxt", {1120, 40}, {260, 60}).AddComponent<engine::Text>();
        coins.text = "<b>1250</b> coins";
        auto& name = element("TankName", {640, 40}, {500, 60}).AddComponent<engine::Text>();
        name.text = "My <color=yellow>Lagoon</color>";
        name.font = engine::Text::Font::Title;
        name.fontSize = 40;
        name.outline = true;
        const char* labels[] = {"Feed", "Clean", "Fish", "Plants", "Sand"};
        for (int i = 0; i < 5; ++i) {
            auto& b = element(std::string("Btn") + labels[i], {200.0f + i * 220, 660}, {190, 80});
            b.AddComponent<engine::Image>();
            auto& t = element(std::string("BtnTxt") + labels[i], {200.0f + i * 220, 660}, {190, 80})
                          .AddComponent<engine::Text>();
            t.text = labels[i];
        }
    }

    // The fish swim a little each frame, as they do in the game, and a third of them tilt
    // back and forth (a few degrees over a couple of seconds).
    void Swim(int frame) {
        for (size_t i = 0; i < fish.size(); ++i) {
            auto& t = fish[i]->transform();
            Vec3 p = t.position();
            p.x += (frame % 120 < 60 ? 0.01f : -0.01f) * (i % 2 ? 1 : -1);
            t.SetPosition(p);
            if (i % 3 == 0)
                fish[i]->extraRotation = 7.0f * std::sin(frame * 2 * engine::kPi / kTiltPeriod + static_cast<float>(i));
        }
    }
};

void RenderLoop(benchmark::State& state, bool withUi) {
    auto backend = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    if (!backend) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    Tank tank(withUi);
    // Warm-up: one whole tilt cycle, so every picture, size and angle in use is cached.
    int frame = 0;
    for (; frame < kTiltPeriod; ++frame) {
        tank.Swim(frame);
        backend->DrawOffscreen(*tank.rt);
    }
    for (auto _ : state) {
        tank.Swim(frame++);
        benchmark::DoNotOptimize(backend->DrawOffscreen(*tank.rt));
    }
}

void BM_RenderFrame100Sprites(benchmark::State& state) { RenderLoop(state, false); }
void BM_RenderFrameWithUi(benchmark::State& state) { RenderLoop(state, true); }

void BM_FirstFrameColdCaches(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto backend = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
            Tank tank(true);
            state.ResumeTiming();
            benchmark::DoNotOptimize(backend->DrawOffscreen(*tank.rt));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_OpenSandPanel(benchmark::State& state) {
    const bool warmed = state.range(0) != 0;
    auto backend = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);  // SDL started
    if (!backend) {
        state.SkipWithError("SDL cannot start");
        return;
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Tank tank(true);
            engine::Runtime& r = *tank.rt;
            engine::GameObject* canvas = r.FindObject("Canvas");
            auto& panel = r.CreateObject("StonePanel", canvas);
            panel.transform().SetPosition({1060, 380, 0});
            panel.AddComponent<engine::UIRect>().size = {420, 600};
            panel.AddComponent<engine::Image>();
            for (int j = 0; j < 8; ++j) {
                auto& pic = r.CreateObject("SandPicture", &panel);
                pic.transform().SetPosition({1060, 120.0f + j * 74, 0});
                pic.AddComponent<engine::UIRect>().size = {380, 54};
                auto& img = pic.AddComponent<engine::Image>();
                img.sprite = engine::SpriteLibrary::Load("art/sand/sand" + std::to_string(j) + ".svg");
            }
            panel.SetActive(false);
            platform::Painter painter(renderer);
            painter.Draw(r);
            if (warmed) {
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                do {
                    r.Step(1.0f / 60);
                    painter.Draw(r);
                    painter.Warm(r);
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                } while (painter.sprites().warming() > 0 && std::chrono::steady_clock::now() < until);
            }
            panel.SetActive(true);
            state.ResumeTiming();
            painter.Draw(r);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

BENCHMARK(BM_RenderFrame100Sprites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderFrameWithUi)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FirstFrameColdCaches)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSandPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
