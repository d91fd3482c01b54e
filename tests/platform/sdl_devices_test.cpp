// The SDL backend's devices and caches: events to the primary pointer and keys, the silent
// audio fallback, picture size buckets and lazy rasterization, warming pictures ahead of need,
// the window itself where a display exists, and the headless platform.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SvgCache.h"
#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

using engine::Input;
using engine::Vec2;

namespace {

const std::string kData = std::string(TANKFUL_CONTENT_DIR) + "/../tests/platform/data/";

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
        e.button.x = x, e.button.y = y, e.button.which = which, e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat;
    return e;
}

// ---- pointer and keys ------------------------------------------------------------------------

TEST(SdlPointer, TheMouseDrivesThePointerButItsCopiesOfTouchesDoNot) {
    platform::PointerInput pi;
    Input in;
    pi.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_TOUCH_MOUSEID), in);
    EXPECT_FALSE(in.pointerDown);
    pi.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), in);
    EXPECT_TRUE(in.pointerDown && in.pointerHeld);
    EXPECT_EQ(in.pointer, Vec2(100, 200));
    pi.Handle(Mouse(SDL_MOUSEMOTION, 150, 210), in);
    EXPECT_EQ(in.pointer, Vec2(150, 210));
    in.EndFrame();
    pi.Handle(Mouse(SDL_MOUSEBUTTONUP, 160, 220), in);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_EQ(in.pointer, Vec2(160, 220));
}

// A finger's place is a share of the whole window, which the logical screen fills on any shape.
TEST(SdlPointer, FingersMapOntoTheWholeScreenOfAnyShape) {
    struct Case {
        float w, h;      // pixels
        Vec2 expected;   // the logical point at 0.25, 0.75 of the window
    };
    for (Case c : {Case{2400, 1080, {400, 540}}, Case{1024, 768, {320, 720}}, Case{1280, 720, {320, 540}}}) {
        platform::PointerInput pi;
        Input in;
        in.screen = engine::ScreenFit(c.w, c.h);
        pi.Handle(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f), in);
        EXPECT_NEAR(in.pointer.x, c.expected.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(in.pointer.y, c.expected.y, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(SdlPointer, TheFirstFingerIsThePointerInLogicalPixels) {
    platform::PointerInput pi;
    Input in;
    pi.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), in);
    EXPECT_TRUE(in.pointerDown);
    EXPECT_EQ(in.pointer, Vec2(640, 180));
    in.EndFrame();
    // A second finger, and the mouse copy of the touch, change nothing.
    pi.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), in);
    pi.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), in);
    pi.Handle(Mouse(SDL_MOUSEMOTION, 5, 5, SDL_TOUCH_MOUSEID), in);
    EXPECT_FALSE(in.pointerDown);
    EXPECT_EQ(in.pointer, Vec2(640, 180));
    pi.Handle(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f), in);
    EXPECT_EQ(in.pointer, Vec2(320, 360));
    pi.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), in);
    EXPECT_TRUE(in.pointerHeld);
    pi.Handle(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f), in);
    EXPECT_TRUE(in.pointerUp);
    EXPECT_FALSE(in.pointerHeld);
    // The next touch, by any finger, is the pointer again.
    in.EndFrame();
    pi.Handle(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), in);
    EXPECT_TRUE(in.pointerDown);
}

TEST(SdlPointer, LosingFocusLetsGoOfAHeldPointer) {
    platform::PointerInput pi;
    Input in;
    pi.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), in);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pi.Handle(e, in);
    EXPECT_FALSE(in.pointerHeld);
    EXPECT_TRUE(in.pointerUp);
    in.EndFrame();
    pi.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 10), in);  // the late release is not a second one
    EXPECT_FALSE(in.pointerUp);
}

TEST(SdlPointer, KeysTextAndQuit) {
    platform::PointerInput pi;
    Input in;
    EXPECT_TRUE(pi.Handle(Key(SDL_SCANCODE_ESCAPE), in));
    EXPECT_TRUE(in.backDown);
    in.EndFrame();
    pi.Handle(Key(SDL_SCANCODE_ESCAPE, true), in);  // a held key does not go back again
    EXPECT_FALSE(in.backDown);
    pi.Handle(Key(SDL_SCANCODE_AC_BACK), in);
    EXPECT_TRUE(in.backDown);
    pi.Handle(Key(SDL_SCANCODE_BACKSPACE, true), in);
    pi.Handle(Key(SDL_SCANCODE_DELETE), in);
    pi.Handle(Key(SDL_SCANCODE_LEFT), in);
    pi.Handle(Key(SDL_SCANCODE_RIGHT), in);
    pi.Handle(Key(SDL_SCANCODE_KP_ENTER), in);
    EXPECT_TRUE(in.backspace && in.deleteKey && in.leftKey && in.rightKey && in.enterKey);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "Nemo", sizeof t.text.text);
    pi.Handle(t, in);
    SDL_strlcpy(t.text.text, "\xC3\xA9", sizeof t.text.text);
    pi.Handle(t, in);
    EXPECT_EQ(in.textTyped, "Nemo\xC3\xA9");
    SDL_Event q{};
    q.type = SDL_QUIT;
    EXPECT_FALSE(pi.Handle(q, in));
    EXPECT_TRUE(in.quitRequested);
}

// ---- audio -----------------------------------------------------------------------------------

TEST(SdlAudio, WithoutARealDeviceTheGameRunsSilentlyAndSaysSoOnce) {
    engine::Log::Capture log;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioMixer mixer;
    {
        platform::AudioDevice device;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Opened off the game's thread (the second time looked for before there is a mixer,
            // as a window does): on its way first, then known to be none.
            if (attempt == 1) device.Start();
            if (device.Open(mixer)) {
                EXPECT_TRUE(mixer.devicePending);
                device.Settle();
            }
            EXPECT_FALSE(device.isOpen());
            EXPECT_FALSE(device.opening());
            EXPECT_FALSE(mixer.deviceOpen);
            EXPECT_FALSE(mixer.devicePending);
            // Nothing of SDL's audio is left running to look for devices.
            EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        }
        // Closed while still being opened: waits for it, and leaves nothing behind.
        device.Open(mixer);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    unsetenv("SDL_AUDIODRIVER");
    auto offscreen = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    ASSERT_TRUE(offscreen);
    EXPECT_FALSE(offscreen->AttachAudio(mixer));
    EXPECT_FALSE(mixer.deviceOpen);
    // Once for the whole run (an earlier test may have been the one to say it).
    EXPECT_LE(log.Count("No audio device: the game runs silently"), 1);
}

// A game that started without sound looks again when the system's sound cards change (a headset
// plugged in), and only then; it keeps waiting when that look finds nothing either.
TEST(SdlAudio, ASoundCardPluggedInLaterIsLookedForAgain) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioMixer mixer;
    {
        platform::AudioDevice device;
        if (device.Open(mixer)) device.Settle();
        ASSERT_FALSE(mixer.deviceOpen);
        std::string cards = "controlC0 ";
        auto list = [&] { return cards; };
        device.Watch(1, list);  // the cards as they were at the start
        device.Watch(5, list);
        EXPECT_FALSE(device.opening() || mixer.devicePending) << "nothing changed, nothing is probed";
        cards += "pcmC1D0p ";
        device.Watch(6, list);
        EXPECT_FALSE(device.opening() || mixer.devicePending) << "not before the next look";
        device.Watch(9, list);
        EXPECT_TRUE(device.opening() || mixer.devicePending) << "a card came: a device is looked for";
        device.Settle();
        EXPECT_FALSE(mixer.deviceOpen);  // the dummy driver is nobody's speakers
        cards += "pcmC2D0p ";
        device.Watch(13, list);
        EXPECT_TRUE(device.opening() || mixer.devicePending) << "still waiting for one";
        device.Settle();
    }
    unsetenv("SDL_AUDIODRIVER");
}

// ---- pictures --------------------------------------------------------------------------------

TEST(SdlPictures, SizeBucketsNeverUndersizeAndStayFew) {
    int last = 0, distinct = 0;
    for (int px = 1; px <= 2048; ++px) {
        int b = platform::SizeBucket(static_cast<float>(px));
        EXPECT_GE(b, px);
        EXPECT_LE(b, px + std::max(16, px / 4)) << px;
        // The water and sand, a little wider than the screen, are not made two fifths bigger.
        if (px > 1024) {
            EXPECT_LT(b, px + 64) << px;
        }
        EXPECT_GE(b, last);
        if (b != last) ++distinct, last = b;
    }
    EXPECT_LT(distinct, 120);
    EXPECT_EQ(platform::SizeBucket(1e9f), 4096);
    EXPECT_EQ(platform::SizeBucket(0.2f), 16);
}

// Keeps nothing: every miss rasterizes.
platform::PictureStore& NoStore() {
    static platform::PictureStore none("");
    return none;
}

TEST(SdlPictures, RasterizedOnFirstUseAndReusedForNearbySizes) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r);
    {
        platform::SvgCache cache(r, false, NoStore());
        engine::Sprite s{kData + "halves.svg", 200, 100, {0.5f, 0.5f}};
        EXPECT_EQ(cache.rasterizations(), 0);
        auto* a = cache.Get(s, 100, 50);
        ASSERT_TRUE(a);
        EXPECT_GE(a->w, 100);
        EXPECT_EQ(a->w, 2 * a->h);
        cache.Get(s, 103, 51);
        cache.Get(s, 100, 52);  // a taller request rasterizes by the side that needs it
        EXPECT_EQ(cache.rasterizations(), 1);
        auto* b = cache.Get(s, 300, 150);
        ASSERT_TRUE(b);
        EXPECT_GE(b->w, 300);
        EXPECT_EQ(cache.rasterizations(), 2);
        EXPECT_TRUE(cache.Silhouette(s, *b));
        EXPECT_EQ(cache.size(), 2u);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

// A software target and renderer for cache tests.
struct SoftTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~SoftTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// Turns warmed pictures into textures until nothing is left in the workers' hands.
bool FinishWarming(platform::SvgCache& cache) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cache.warming() > 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        cache.PumpWarmed(2.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(SdlPictures, AWarmedPictureIsACacheHitWithTheSamePixels) {
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    auto s = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "halves.svg", 200, 100, {0.5f, 0.5f}});
    platform::SvgCache warm(t.renderer, true, NoStore()), cold(t.renderer, true, NoStore());
    warm.Warm({{s, 100, 50}, {s, 101, 50}});  // one bucket: one job
    ASSERT_TRUE(FinishWarming(warm));
    EXPECT_EQ(warm.warmed(), 1);
    EXPECT_EQ(warm.size(), 1u);
    EXPECT_EQ(warm.rasterizations(), 0);
    auto* hit = warm.Get(*s, 100, 50);
    ASSERT_TRUE(hit);
    EXPECT_EQ(warm.rasterizations(), 0);
    auto* drawn = cold.Get(*s, 100, 50);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(hit->bucket, drawn->bucket);
    EXPECT_TRUE(SamePixels(hit->pixels, drawn->pixels));
    // Warming again what is cached queues nothing; another size is still a miss of its own.
    warm.Warm({{s, 100, 50}});
    EXPECT_EQ(warm.warming(), 0u);
    warm.Get(*s, 300, 150);
    EXPECT_EQ(warm.rasterizations(), 1);
}

// With a store, a picture warmed for later goes there and not into memory, once; the draw that
// needs it reads it back: nothing rasterized on the drawing thread, the same pixels.
TEST(SdlPictures, APictureWarmedForLaterWaitsInTheStore) {
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    tk_test::TempDir folder;
    platform::PictureStore store(folder.path());
    auto s = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "halves.svg", 200, 100, {0.5f, 0.5f}});
    platform::SvgCache warm(t.renderer, true, store), cold(t.renderer, true, NoStore());
    warm.Warm({{s, 100, 50}});
    ASSERT_TRUE(FinishWarming(warm));
    EXPECT_EQ(warm.warmed(), 0);
    EXPECT_EQ(warm.size(), 0u);
    EXPECT_EQ(warm.bytes(), 0u);
    warm.Warm({{s, 100, 50}});  // made already: not again
    EXPECT_EQ(warm.warming(), 0u);
    auto* read = warm.Get(*s, 100, 50);
    ASSERT_TRUE(read);
    EXPECT_EQ(warm.rasterizations(), 0);
    EXPECT_EQ(warm.fromStore(), 1);
    auto* drawn = cold.Get(*s, 100, 50);
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(SamePixels(read->pixels, drawn->pixels));
    // For the frame about to be drawn a picture is kept in memory, store or not.
    warm.Warm({{s, 300, 150}}, true);
    ASSERT_TRUE(FinishWarming(warm));
    EXPECT_EQ(warm.warmed(), 1);
    EXPECT_EQ(warm.size(), 2u);
}

// A tail drawn on its whole fish's canvas (its left end), beating about its joint: the copies of
// its few angles are made while the first beats pass and drawn from after that, by every fish of
// that size, and each holds just the part the tail reaches: drawn, it leaves the same pixels as
// the tail turned straight onto the target.
TEST(SdlPictures, ABeatingTailIsDrawnFromAFewKeptCopiesSharedByFishOfItsSize) {
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    engine::Sprite s{kData + "tail.svg", 200, 100, {0.35f, 0.5f}};
    platform::SvgCache cache(t.renderer, true, NoStore());
    platform::SvgCache::Picture* p = cache.Get(s, 180, 90);
    ASSERT_TRUE(p);
    const SDL_FPoint joint{63, 45};
    // Two fish of one size at their own phases, a third a pixel taller.
    auto angle = [](int frame, float phase) { return static_cast<int>(std::lround(5 + 11 * std::sin(frame * 0.12f + phase))); };
    auto beat = [&](int frames, int from) {
        for (int f = from; f < from + frames; ++f) {
            cache.KeptTurnFor(*p, 180, 90, false, false, angle(f, 0), joint, 180, true);
            cache.KeptTurnFor(*p, 180, 90, false, false, angle(f, 2.1f), joint, 180, true);
            cache.KeptTurnFor(*p, 180, 91, false, false, angle(f, 1.0f), joint, 180, true);
            cache.EndFrame();
        }
    };
    beat(120, 0);  // two beats and more
    const auto settled = cache.turnCounts();
    EXPECT_GT(settled.made, 20u);
    EXPECT_LE(settled.made, 2u * 23u);  // each angle once for each of the two sizes
    beat(240, 120);
    const auto after = cache.turnCounts();
    EXPECT_EQ(after.made, settled.made);
    EXPECT_EQ(after.straight, settled.straight);
    EXPECT_EQ(after.reused - settled.reused, 3u * 240u);
    EXPECT_EQ(after.dropped, 0u);

    // One copy against the tail turned straight on, over a target that is not clear.
    const auto* k = cache.KeptTurnFor(*p, 180, 90, false, false, 14, joint, 180, true);
    const platform::TurnPicture* source = cache.TurnableFor(*p, 180, 90, false, false);
    ASSERT_TRUE(k && source);
    EXPECT_LT(k->pixels->w * k->pixels->h * 3, k->box.w * k->box.h);  // a corner of the canvas
    auto ground = [&] {
        SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, k->box.w + 8, k->box.h + 8, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(g, nullptr, SDL_MapRGB(g->format, 20, 90, 120));
        return g;
    };
    SDL_Surface *straight = ground(), *copied = ground();
    const SDL_Rect all{0, 0, straight->w, straight->h};
    platform::TurnOnto(*source, 14, joint, k->box, straight, 4, 4, all, 255);
    platform::CopyOnto(k->pixels, k->rows.data(), copied, 4 + k->at.x, 4 + k->at.y, all, 255);
    EXPECT_TRUE(SamePixels(straight, copied));
    SDL_FreeSurface(straight);
    SDL_FreeSurface(copied);
}

// More turns asked for again than the copies' budget holds: the copies stay within it, the ones
// being drawn stay (a fish held at one angle is never made again), what did not fit is turned
// straight on instead, and a turn that comes to be held for a while gets its copy, in the room of
// copies not drawn lately.
TEST(SdlPictures, KeptTurnsKeepToTheirBudgetAndKeepWhatIsBeingDrawn) {
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    engine::Sprite s{kData + "halves.svg", 200, 100, {0.5f, 0.5f}};
    platform::SvgCache cache(t.renderer, true, NoStore());
    platform::SvgCache::Picture* p = cache.Get(s, 1000, 500);
    ASSERT_TRUE(p);
    const SDL_FPoint middle{500, 250};
    auto ask = [&](int angle) { return cache.KeptTurnFor(*p, 1000, 500, false, false, angle, middle, 1000, true); };
    ask(0);  // held at one angle throughout
    for (int frame = 0; frame < 120; ++frame) {
        // Each frame two new angles, and the second asks of the frame before's.
        for (int a : {2 * frame + 1, 2 * frame + 2, 2 * frame - 1, 2 * frame})
            if (a > 0) ask(a % 359 + 1);
        ASSERT_TRUE(ask(0)) << frame;
        ASSERT_LE(cache.turnBytes(), cache.turnBudget()) << frame;
        cache.EndFrame();
    }
    const auto passing = cache.turnCounts();
    EXPECT_EQ(passing.made - passing.dropped, cache.keptTurns());
    EXPECT_GT(passing.refused, 0u);
    EXPECT_GT(cache.turnBytes(), cache.turnBudget() / 2);
    EXPECT_GE(passing.reused, 119u);  // the one at 0, made once
    // Now one more held at its angle, frame after frame.
    const platform::SvgCache::KeptTurn* held = nullptr;
    for (int frame = 0; frame < 40 && !held; ++frame) {
        held = ask(-90);
        ASSERT_TRUE(ask(0)) << frame;
        ASSERT_LE(cache.turnBytes(), cache.turnBudget()) << frame;
        cache.EndFrame();
    }
    EXPECT_TRUE(held);
    EXPECT_GT(cache.turnCounts().dropped, passing.dropped);
    EXPECT_EQ(cache.turnCounts().made - cache.turnCounts().dropped, cache.keptTurns());

    // A crowded tank (many turned sprites a frame) is given more room, up to a ceiling, and the
    // room goes back as it empties: the copies past it go, but for the ones being drawn.
    platform::SvgCache::Picture* small = cache.Get(s, 40, 20);
    ASSERT_TRUE(small);
    auto crowd = [&](int sprites) {
        for (int i = 0; i < sprites; ++i) cache.KeptTurnFor(*small, 40, 20, false, false, i % 90, {20, 10}, 40, true);
        ASSERT_TRUE(ask(0));
        cache.EndFrame();
    };
    crowd(4000);
    EXPECT_EQ(cache.turnBudget(), platform::SvgCache::kMaxTurnBudget);
    for (int frame = 0; frame < 600; ++frame) crowd(10);
    EXPECT_EQ(cache.turnBudget(), platform::SvgCache::kTurnBudget);
    EXPECT_LE(cache.turnBytes(), cache.turnBudget());
}

TEST(SdlPictures, ADrawNeverRacesAWarmJobForThePicture) {
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    std::vector<engine::SpriteRef> sprites;
    for (const char* f : {"halves.svg", "red.svg", "blue.svg"})
        sprites.push_back(std::make_shared<const engine::Sprite>(engine::Sprite{kData + f, 200, 100, {0.5f, 0.5f}}));
    std::vector<platform::SvgCache::WarmRequest> asks;
    for (auto& s : sprites)
        for (float w : {40.0f, 90.0f, 200.0f, 400.0f, 800.0f}) asks.push_back({s, w, w / 2});
    for (int round = 0; round < 5; ++round) {
        platform::SvgCache cache(t.renderer, round % 2 == 0, NoStore());
        cache.Warm(asks);
        // Drawn at once: each picture taken from the queue, from a worker, or its finished
        // surface, whichever it is in; never made twice nor entered twice.
        for (auto& a : asks) ASSERT_TRUE(cache.Get(*a.sprite, a.pixelW, a.pixelH));
        EXPECT_EQ(cache.rasterizations() + cache.warmed(), static_cast<int>(asks.size()));
        ASSERT_TRUE(FinishWarming(cache));
        EXPECT_EQ(cache.size(), asks.size());
        EXPECT_EQ(cache.rasterizations() + cache.warmed(), static_cast<int>(asks.size()));
    }
    // Destroyed with jobs queued and in flight: the workers stop, nothing is left behind.
    for (int round = 0; round < 3; ++round) {
        platform::SvgCache cache(t.renderer);
        cache.Warm(asks);
    }
}

TEST(SdlPictures, AMissingPictureWarmsSilentlyAndIsToldByTheDraw) {
    engine::Log::Capture log;
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    auto broken = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "broken.svg", 100, 100, {0.5f, 0.5f}});
    auto missing = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "nowhere.svg", 100, 100, {0.5f, 0.5f}});
    platform::SvgCache cache(t.renderer);
    cache.Warm({{broken, 64, 64}, {missing, 64, 64}});
    ASSERT_TRUE(FinishWarming(cache));
    EXPECT_EQ(log.Count("Cannot draw sprite"), 0);
    cache.Warm({{broken, 64, 64}, {missing, 64, 64}});  // not tried again
    EXPECT_EQ(cache.warming(), 0u);
    EXPECT_FALSE(cache.Get(*broken, 64, 64));
    EXPECT_FALSE(cache.Get(*missing, 64, 64));
    EXPECT_FALSE(cache.Get(*missing, 64, 64));
    EXPECT_EQ(log.Count("Cannot draw sprite"), 2);
}

// A closed panel's picture and face are warmed at the size its rect asks for, only half a
// second after a first frame; opening the panel then draws it without rasterizing anything, and exactly as a
// painter that never warmed draws it. Without a picture store the warmed picture waits in
// memory; with one it waits on disk only, and the opening reads it back.
TEST(SdlPictures, AClosedPanelIsWarmedAfterTheFirstFrameAndDrawsTheSame) {
    tk_test::Harness h;
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    engine::Runtime& rt = h.rt();
    rt.CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = rt.CreateObject("Panel", &canvas);
    panel.transform().SetPosition({640, 360, 0});
    panel.AddComponent<engine::UIRect>().size = {420, 300};
    panel.AddComponent<engine::Image>().shape.cornerRadius = 30;
    auto& pic = rt.CreateObject("Picture", &panel);
    pic.transform().SetPosition({640, 360, 0});
    pic.AddComponent<engine::UIRect>().size = {380, 54};
    auto& img = pic.AddComponent<engine::Image>();
    img.sprite = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "halves.svg", 200, 100, {0.5f, 0.5f}});
    img.preserveAspect = false;
    panel.SetActive(false);
    h.Frames(1);

    for (bool exact : {true, false})
    for (bool stored : {false, true}) {
        SCOPED_TRACE(std::string(exact ? "exact" : "scaled") + (stored ? ", stored" : ", in memory"));
        tk_test::TempDir folder;
        platform::PictureStore store(stored ? folder.path() : "");
        panel.SetActive(true);
        SDL_Surface* expected = nullptr;
        {
            platform::Painter cold(t.renderer, exact, NoStore());
            cold.Draw(rt);
            expected = SDL_DuplicateSurface(t.surface);
        }
        panel.SetActive(false);
        platform::Painter painter(t.renderer, exact, store);
        painter.Warm(rt);  // nothing drawn yet: start-up is not burdened
        EXPECT_EQ(painter.sprites().warming(), 0u);
        painter.Draw(rt);
        painter.Warm(rt);  // the frames right after the first keep the processor
        EXPECT_EQ(painter.sprites().warming(), 0u);
        h.Frames(30);
        int drawn = painter.sprites().rasterizations();
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        do {
            painter.Warm(rt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (painter.sprites().warming() > 0 && std::chrono::steady_clock::now() < until);
        const size_t held = painter.sprites().size();
        EXPECT_EQ(painter.sprites().warmed(), stored ? 0 : 1);
        panel.SetActive(true);
        painter.Draw(rt);
        EXPECT_EQ(painter.sprites().rasterizations(), drawn);
        EXPECT_EQ(painter.sprites().fromStore(), stored ? 1 : 0);
        EXPECT_EQ(painter.sprites().size(), stored ? held + 1 : held);
        EXPECT_TRUE(SamePixels(t.surface, expected));
        SDL_FreeSurface(expected);
        panel.SetActive(false);
    }
}

// A scene that keeps still is looked over for pictures to warm less and less often, but a panel
// made later is looked at within half a second, however long the scene kept still before.
TEST(SdlPictures, APanelMadeAfterALongStillIsWarmedWithinHalfASecond) {
    tk_test::Harness h;
    SoftTarget t;
    ASSERT_TRUE(t.renderer);
    engine::Runtime& rt = h.rt();
    rt.CreateObject("Main Camera").AddComponent<engine::Camera>();
    auto& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    platform::Painter painter(t.renderer, true, NoStore());
    painter.Draw(rt);
    for (int i = 0; i < 1200; ++i) {  // twenty seconds of a still scene
        h.Frames(1);
        painter.Warm(rt);
    }
    auto& panel = rt.CreateObject("Panel", &canvas);
    panel.SetActive(false);
    panel.transform().SetPosition({640, 360, 0});
    panel.AddComponent<engine::UIRect>().size = {380, 54};
    auto& img = panel.AddComponent<engine::Image>();
    img.sprite = std::make_shared<const engine::Sprite>(engine::Sprite{kData + "halves.svg", 200, 100, {0.5f, 0.5f}});
    img.preserveAspect = false;
    for (int i = 0; i < 31; ++i) {
        h.Frames(1);
        painter.Warm(rt);
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (painter.sprites().warming() > 0 && std::chrono::steady_clock::now() < until) {
        painter.Warm(rt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(painter.sprites().warmed(), 1);
}

// ---- the window ------------------------------------------------------------------------------

TEST(SdlWindow, OpensDrawsAndClosesWhereThereIsADisplay) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    tk_test::Harness h;
    auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->HasWindow());
    h.rt().CreateObject("Main Camera").AddComponent<engine::Camera>();
    EXPECT_TRUE(p->PollEvents(h.rt().input));
    p->Render(h.rt());
    // Typing is on exactly while an input field has the focus.
    auto& canvas = h.rt().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& field = h.rt().CreateObject("NameField", &canvas).AddComponent<engine::InputField>();
    EXPECT_FALSE(SDL_IsTextInputActive());
    field.Focus();
    p->Render(h.rt());
    EXPECT_TRUE(SDL_IsTextInputActive());
    field.Blur();
    p->Render(h.rt());
    EXPECT_FALSE(SDL_IsTextInputActive());
    tk_test::TempDir dir;
    EXPECT_TRUE(p->SaveScreenshot(h.rt(), dir.File("w.png")));
    double t0 = p->Now();
    SDL_Delay(5);
    EXPECT_GT(p->Now(), t0);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(p->PollEvents(h.rt().input));
}

// A 4:3 window is 1280 x 960 logical pixels with no bars, and the mouse lands on them exactly.
// A window's pictures of the world (a tank's thumbnail, a photo) are the pixels the offscreen
// painter draws, the UI left out, whichever painter draws them.
TEST(SdlWindow, APictureOfTheWorldIsTheOffscreenOnePixelForPixel) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    tk_test::Harness h;
    engine::Runtime& rt = h.rt();
    auto& cam = rt.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 0, -9.27f});
    cam.AddComponent<engine::Camera>().background = {0.1f, 0.3f, 0.5f, 1};
    const float turns[] = {0, 30, 155};
    for (int i = 0; i < 3; ++i) {
        auto& o = rt.CreateObject("Fish");
        o.transform().SetPosition({-4.0f + 4 * i, 1.0f - i, 0});
        o.transform().SetEulerAngles({0, 0, turns[i]});
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sprite = engine::SpriteLibrary::Load(kData + (i == 1 ? "red.svg" : "halves.svg"));
        sr.size = {3.0f + i, 1.5f};
    }
    auto& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& panel = rt.CreateObject("Panel", &canvas);
    panel.transform().SetPosition({640, 360, 0});
    panel.AddComponent<engine::UIRect>().size = {600, 400};
    panel.AddComponent<engine::Image>();

    auto window = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window);
    ASSERT_TRUE(window);
    SDL_Window* win = nullptr;  // the one window there is
    for (Uint32 id = 1; id < 256 && !win; ++id) win = SDL_GetWindowFromID(id);
    ASSERT_TRUE(win && SDL_GetRenderer(win));
    int w = 0, hgt = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(win), &w, &hgt);
    auto offscreen = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen, w, hgt);
    ASSERT_TRUE(offscreen);
    // Nine frames: the window's still backdrop is made while the first picture is drawn.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(window->PollEvents(rt.input));
        rt.Step(1 / 60.0f);
        window->Render(rt);
    }
    tk_test::TempDir dir;
    struct Size {
        int w, h;
    };
    for (Size size : {Size{0, 0}, Size{320, 180}}) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        ASSERT_TRUE(window->SaveWorldPicture(rt, dir.File("window.png"), size.w, size.h));
        ASSERT_TRUE(offscreen->SaveWorldPicture(rt, dir.File("offscreen.png"), size.w, size.h));
        tk_test::Picture a = tk_test::LoadPicture(dir.File("window.png"));
        tk_test::Picture b = tk_test::LoadPicture(dir.File("offscreen.png"));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(SamePixels(a.get(), b.get()));
    }
    // The window draws on as before.
    window->Render(rt);
    EXPECT_TRUE(window->SaveScreenshot(rt, dir.File("after.png")));
}

TEST(SdlWindow, AWindowOfAnotherShapeIsFilledAndTheMouseMapsOntoIt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    tk_test::Harness h;
    auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window, 1000, 750);
    ASSERT_TRUE(p);
    Input& in = h.rt().input;
    EXPECT_TRUE(p->PollEvents(in));
    int w = 0, hgt = 0;
    SDL_Window* win = nullptr;  // the one window there is
    for (Uint32 id = 1; id < 256 && !win; ++id) win = SDL_GetWindowFromID(id);
    ASSERT_TRUE(win);
    SDL_GetWindowSize(win, &w, &hgt);
    if (w != 1000 || hgt != 750) GTEST_SKIP() << "the display gave a " << w << "x" << hgt << " window";
    EXPECT_EQ(in.screen, Vec2(1280, 960));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(win);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 250;  // a quarter across, near the bottom
    e.button.y = 700;
    SDL_PushEvent(&e);
    EXPECT_TRUE(p->PollEvents(in));
    EXPECT_TRUE(in.pointerDown);
    EXPECT_NEAR(in.pointer.x, 320, 1.5f);
    EXPECT_NEAR(in.pointer.y, 896, 1.5f);
}

TEST(SdlWindow, WithoutADisplayRefusesWithAClearMessage) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER"))
        GTEST_SKIP() << "a display is there";
    engine::Log::Capture log;
    EXPECT_FALSE(platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window));
    EXPECT_TRUE(log.Contains("Cannot open the window: no display found"));
}

TEST(SdlOffscreen, HasNoWindowTakesNoEventsAndLaunchesNothing) {
    engine::Log::Capture log;
    auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->HasWindow());
    Input in;
    in.Press({5, 5});
    EXPECT_TRUE(p->PollEvents(in));
    EXPECT_TRUE(in.pointerDown);  // left as the script set it
    EXPECT_TRUE(p->OpenURL("https://example.org/privacy"));
    EXPECT_EQ(p->lastURL(), "https://example.org/privacy");
    EXPECT_TRUE(log.Contains("https://example.org/privacy"));
}

// --headless --window 2400x1080: pictures of that size, a 1600 x 720 logical screen.
TEST(SdlOffscreen, TakesTheSizeItIsGiven) {
    tk_test::Harness h;
    auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen, 2400, 1080);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->PollEvents(h.rt().input));
    EXPECT_EQ(h.rt().input.screen, Vec2(1600, 720));
    h.rt().CreateObject("Main Camera").AddComponent<engine::Camera>();
    SDL_Surface* s = p->DrawOffscreen(h.rt());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 2400);
    EXPECT_EQ(s->h, 1080);
}

// ---- headless --------------------------------------------------------------------------------

TEST(HeadlessPlatform, KeepsInputRecordsAddressesAndCannotScreenshot) {
    tk_test::Harness h;
    platform::HeadlessPlatform p;
    EXPECT_FALSE(p.HasWindow());
    h.rt().input.Press({1, 2});
    EXPECT_TRUE(p.PollEvents(h.rt().input));
    EXPECT_TRUE(h.rt().input.pointerDown);
    p.Render(h.rt());
    EXPECT_TRUE(p.OpenURL("market://details?id=tankful"));
    EXPECT_EQ(p.lastURL(), "market://details?id=tankful");
    EXPECT_EQ(p.urlCount(), 1);
    EXPECT_FALSE(p.SaveScreenshot(h.rt(), "x.png"));
    EXPECT_TRUE(h.log().Contains("Cannot save screenshot x.png"));
    EXPECT_GE(p.Now(), 0.0);
}

}  // namespace

// Without a graphics card OpenGL is a rasterizer running on the processor; SDL's software
// renderer writing straight into the window is several times cheaper, so the window takes it.
// A renderer the player names in SDL_RENDER_DRIVER is taken as named.
TEST(SdlWindow, WithoutAGraphicsCardTheWindowDrawsInSoftwareUnlessARendererIsNamed) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "SDL_RENDER_DRIVER is set for this run";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) GTEST_SKIP() << "this machine has a graphics card";
    struct Case {
        const char* named;
        const char* drawnBy;
    };
    for (Case c : {Case{nullptr, "software"}, Case{"software", "software"}, Case{"opengl", "opengl"}}) {
        if (c.named) SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.named);
        {
            tk_test::Harness h;
            auto p = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Window);
            ASSERT_TRUE(p) << (c.named ? c.named : "nothing named");
            EXPECT_EQ(p->RendererName(), c.drawnBy) << (c.named ? c.named : "nothing named");
            h.rt().CreateObject("Main Camera").AddComponent<engine::Camera>();
            p->Render(h.rt());
        }
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
}
