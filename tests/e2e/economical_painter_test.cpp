// The painter's economies (the still backdrop, skipping what cannot be seen, shared turned
// copies) change nothing a player can see: the real tank screen drawn with them and drawn the
// plain way match within a couple of levels per channel, frame after frame, also right after the
// sand is changed or a decoration moved, on a 16:9 target and on a letterboxed one of another
// shape, with exact-size pictures (software: turned straight onto the target, or as turned
// copies) and with pictures scaled by the renderer. Turning pictures straight onto a software
// target, or drawing them from the turned copies kept for a while, looks like drawing turned
// copies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/Painter.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using tank_test::TankScreen;

// A software target drawn by one painter.
struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::Painter> painter;
    Target(int w, int h, bool exact, bool economies, bool copies = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_RenderSetLogicalSize(renderer, 1280, 720);
        painter = std::make_unique<platform::Painter>(renderer, exact);
        painter->DrawsInto(surface);
        painter->SetTurnsOntoTarget(!copies);
        painter->SetEconomies(economies);
    }
    ~Target() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

struct Difference {
    int largest = 0;         // the largest difference of one channel, in levels of 255
    double offShare = 0;     // share of pixels with a channel more than 2 levels off
    double strayShare = 0;   // share of pixels with no pixel within 2 px in the other picture that
                             // is within 8 levels: what a shift of a picture by a pixel or two leaves
};

uint32_t Px(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

int Gap(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return most;
}

Difference Compare(const SDL_Surface* a, const SDL_Surface* b) {
    Difference d;
    long off = 0, stray = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            int gap = Gap(Px(a, x, y), Px(b, x, y));
            d.largest = std::max(d.largest, gap);
            if (gap <= 2) continue;
            ++off;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    int nx = std::clamp(x + dx, 0, a->w - 1), ny = std::clamp(y + dy, 0, a->h - 1);
                    near = Gap(Px(a, x, y), Px(b, nx, ny)) <= 8;
                }
            stray += !near;
        }
    double all = static_cast<double>(a->w) * a->h;
    d.offShare = off / all;
    d.strayShare = stray / all;
    return d;
}

struct Shape {
    const char* name;
    int w, h;
    bool exact;
    bool copies = false;  // exact pictures as turned copies, not turned straight onto the target
};

const Shape kShapes[] = {
    {"ExactPictures16x9", 1280, 720, true},
    {"ScaledPictures16x9", 1280, 720, false},
    {"ExactPicturesLetterboxed", 1000, 700, true},
    {"ExactPicturesAsCopies16x9", 1280, 720, true, true},
};

class EconomicalPainter : public TankScreen, public ::testing::WithParamInterface<Shape> {
protected:
    std::unique_ptr<platform::SdlPlatform> sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    std::unique_ptr<Target> plain, economical;

    void SetUp() override {
        ASSERT_TRUE(sdl);
        const Shape& s = GetParam();
        plain = std::make_unique<Target>(s.w, s.h, s.exact, false, s.copies);
        economical = std::make_unique<Target>(s.w, s.h, s.exact, true, s.copies);
        h.rt().Step(0);
    }

    // A tank of every kind of fish, a few plants and decorations, settled after its pop-ups.
    void OpenFullTank() {
        Open();
        for (int i = 0; i < 12; ++i) Tank().CreateFish(i);
        for (int i = 0; i < 4; ++i) Plant(i * 3, -6.0f + i * 4.0f);
        for (int i = 0; i < 4; ++i) Accessory(i * 3, -4.0f + i * 3.5f);
        h.Seconds(1);
    }

    // Steps and draws `frames` frames with both painters and compares every one of them.
    // `growing`: pictures under a scale tween are made at their final size and shrunk by the
    // renderer, so their edges may sit a pixel apart (as turned copies do in software).
    void ExpectSameFrames(int frames, const char* when, bool growing = false) {
        for (int i = 0; i < frames; ++i) {
            h.Frames(1);
            plain->painter->Draw(h.rt());
            economical->painter->Draw(h.rt());
            Difference d = Compare(plain->surface, economical->surface);
            if (GetParam().exact || growing) {
                // Turned and sized copies go in steps: a turning or growing fish may sit a pixel off
                // (along its whole outline while it grows: two dozen large fish have a long one).
                ASSERT_LE(d.strayShare, growing ? 0.002 : 0.001) << when << ", frame " << i;
            } else {
                ASSERT_LE(d.largest, 8) << when << ", frame " << i;
                ASSERT_LE(d.offShare, 0.001) << when << ", frame " << i;
            }
        }
    }
};

TEST_P(EconomicalPainter, TheTankLooksTheSameAndItsWaterAndSandComeFromOneBackdrop) {
    OpenFullTank();
    ExpectSameFrames(14, "the tank");
    EXPECT_GE(economical->painter->backdropItems(), 2u);  // the water and the sand at least
    EXPECT_EQ(plain->painter->backdropItems(), 0u);
}

TEST_P(EconomicalPainter, ANewSandOrAMovedDecorationShowsInTheVeryNextFrame) {
    OpenFullTank();
    ExpectSameFrames(12, "before the change");
    h.prefs().SetInt(Keys::SandLock(5), 1);
    auto before = M().SandImg->sprite;
    M().ChangeSand(5);
    ASSERT_NE(M().SandImg->sprite, before);
    ExpectSameFrames(12, "after the sand changed");
    GameObject& castle = Accessory(10, 0);
    ExpectSameFrames(12, "with a new decoration");
    castle.transform().SetPosition(castle.transform().position() + Vec3(2.5f, 0, 0));
    ExpectSameFrames(3, "after the decoration moved");
}

TEST_P(EconomicalPainter, AnOpenShopLooksTheSame) {
    OpenFullTank();
    M().OpenFishPanel();
    h.Seconds(1);
    ExpectSameFrames(12, "the fish shop");
}

TEST_P(EconomicalPainter, DustyGlassHalfScratchedLooksTheSame) {
    h.prefs().SetString(Keys::DustTime("Tank02"),
                        engine::TickStamp::ToText(h.clock().NowTicks() - 30 * 3600 * engine::TickStamp::kTicksPerSecond));
    OpenFullTank();
    engine::ScratchOff& scratch = *Obj("Fungus").GetComponent<engine::ScratchOff>();
    scratch.EraseCells(0, 0, scratch.width() / 2, scratch.height());
    ExpectSameFrames(12, "the dusty glass");
}

TEST_P(EconomicalPainter, GlassCleanedAMomentAgoLooksTheSameWithoutItsDust) {
    OpenFullTank();
    ASSERT_LT(Obj("Fungus").GetComponent<engine::CanvasGroup>()->alpha, 0.02f);
    ExpectSameFrames(3, "the clean glass");
}

TEST_P(EconomicalPainter, FishPoppingInLookTheSameWhileTheyGrow) {
    OpenFullTank();
    ExpectSameFrames(11, "before");
    for (int i = 0; i < 12; ++i) Tank().CreateFish(i);
    ExpectSameFrames(20, "fish popping in", true);
}

// The whole tank, turning pictures straight onto a software target and the plain way with turned
// copies blended by SDL: what the player sees on a window without a graphics card either way.
class TurnedOntoTheTarget : public TankScreen {
protected:
    std::unique_ptr<platform::SdlPlatform> sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
};

TEST_F(TurnedOntoTheTarget, TheTankLooksAsWithTurnedCopies) {
    ASSERT_TRUE(sdl);
    Target onto(1280, 720, true, true), copies(1280, 720, true, true, true);
    h.rt().Step(0);
    Open();
    for (int i = 0; i < 12; ++i) Tank().CreateFish(i);
    for (int i = 0; i < 4; ++i) Plant(i * 3, -6.0f + i * 4.0f);
    h.Seconds(1);
    for (int i = 0; i < 14; ++i) {
        h.Frames(1);
        onto.painter->Draw(h.rt());
        copies.painter->Draw(h.rt());
        // SDL blends see-through pixels with a little rounding of its own (a few levels off on
        // the fins and the see-through bar of buttons, under 2 % of the screen); nothing may sit
        // elsewhere.
        Difference d = Compare(copies.surface, onto.surface);
        ASSERT_LE(d.largest, 8) << "frame " << i;
        ASSERT_LE(d.offShare, 0.03) << "frame " << i;
        ASSERT_LE(d.strayShare, 0.0001) << "frame " << i;
    }
}

// A crowded tank: more turned copies and their sources than the cache keeps, so some are dropped
// and made again while it is drawn, and many fish turning round at once; still what turned copies
// blended by SDL draw, but for a few pixels where the fish lie many deep.
TEST_F(TurnedOntoTheTarget, ATankOf300FishLooksAsWithTurnedCopies) {
    ASSERT_TRUE(sdl);
    Target onto(1280, 720, true, true), copies(1280, 720, true, true, true);
    h.rt().Step(0);
    Open();
    for (int i = 0; i < 300; ++i) Tank().CreateFish(i % 12);
    for (int i = 0; i < 4; ++i) Plant(i * 3, -6.0f + i * 4.0f);
    h.Seconds(1);
    for (int i = 0; i < 8; ++i) {
        h.Frames(1);
        onto.painter->Draw(h.rt());
        copies.painter->Draw(h.rt());
        ASSERT_LE(Compare(copies.surface, onto.surface).strayShare, 0.001) << "frame " << i;
    }
}

// Fish swimming for seconds: their tails' beats come back to the same few angles and fish held
// level keep theirs, so most are drawn from kept copies, and those frames still look as turned
// copies blended by SDL draw them.
TEST_F(TurnedOntoTheTarget, FishSwimmingForSecondsAreDrawnFromKeptCopiesAndLookTheSame) {
    ASSERT_TRUE(sdl);
    Target onto(1280, 720, true, true), copies(1280, 720, true, true, true);
    h.rt().Step(0);
    Open();
    for (int i = 0; i < 36; ++i) Tank().CreateFish(i % 12);
    for (int i = 0; i < 4; ++i) Plant(i * 3, -6.0f + i * 4.0f);
    h.Seconds(1);
    for (int i = 0; i < 300; ++i) {
        h.Frames(1);
        onto.painter->Draw(h.rt());
        if (i % 60 != 59) continue;
        copies.painter->Draw(h.rt());
        Difference d = Compare(copies.surface, onto.surface);
        ASSERT_LE(d.largest, 8) << "frame " << i;
        ASSERT_LE(d.offShare, 0.03) << "frame " << i;
        ASSERT_LE(d.strayShare, 0.0001) << "frame " << i;
    }
    const auto& turns = onto.painter->sprites().turnCounts();
    EXPECT_GT(turns.reused, 2 * (turns.made + turns.straight));
}

INSTANTIATE_TEST_SUITE_P(Targets, EconomicalPainter, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
