// The painter's economies (the still backdrop, skipping what cannot be seen, shared turned
// copies) change nothing a player can see: the real tank screen drawn with them and drawn the
// plain way match within a couple of levels per channel, frame after frame, also right after the
// sand is changed or a decoration moved, on a 16:9 target and on a letterboxed one of another
// shape, with exact-size pictures (software: turned straight onto the target, or as turned
// copies) and with pictures scaled by the renderer. Turning pictures straight onto a software
// target, or drawing them from the turned copies kept for a while, looks like drawing turned
// copies. Drawn by tiles (only what changed), the home screen's living sea, its cards' swimming
// fish and a panel's ticking countdown look as drawn whole, and a small motion redraws only a
// small part of the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "home/Album.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/SdlPlatform.h"
#include "rewards/SpinWheel.h"
#include "scenes/AlbumScene.h"
#include "scenes/FunFactsScene.h"
#include "tests/home/home_fixture.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using tank_test::TankScreen;

// A software target drawn by one painter.
struct Target {
    // Every painter here draws its pictures itself: with the drawn-picture cache folder, which the
    // test processes share, one painter could take a picture from it that another process left
    // while the other draws its own, and what is compared would hang on which process came first.
    static platform::PictureStore& Drawn() {
        static platform::PictureStore none{std::string()};
        return none;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<platform::Painter> painter;
    Target(int w, int h, bool exact, bool economies, bool copies = false) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_RenderSetLogicalSize(renderer, 1280, 720);
        painter = std::make_unique<platform::Painter>(renderer, exact, Drawn());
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
    int x = -1, y = -1;      // where it lies
    double offShare = 0;     // share of pixels with a channel more than 2 levels off
    double strayShare = 0;   // share of pixels with no pixel within 2 px in the other picture that
                             // is within 8 levels: what a shift of a picture by a pixel or two leaves
    int strayBlock = 0;      // the side of the largest square of stray pixels: a shifted outline
                             // leaves thin bands, a stale tile or a picture missing a solid area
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
    // The side of the largest stray square ending at each pixel, this row and the one above.
    std::vector<int> block(static_cast<size_t>(a->w) + 1, 0), above(static_cast<size_t>(a->w) + 1, 0);
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            int gap = Gap(Px(a, x, y), Px(b, x, y));
            if (gap > d.largest) d.largest = gap, d.x = x, d.y = y;
            bool near = gap <= 2;
            if (!near) {
                ++off;
                for (int dy = -2; dy <= 2 && !near; ++dy)
                    for (int dx = -2; dx <= 2 && !near; ++dx) {
                        int nx = std::clamp(x + dx, 0, a->w - 1), ny = std::clamp(y + dy, 0, a->h - 1);
                        near = Gap(Px(a, x, y), Px(b, nx, ny)) <= 8;
                    }
                stray += !near;
            }
            block[x + 1] = near ? 0 : 1 + std::min({block[x], above[x + 1], above[x]});
            d.strayBlock = std::max(d.strayBlock, block[x + 1]);
        }
        std::swap(block, above);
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
    // Its swimming fish are redrawn by tiles, where the target is the whole of a software one.
    const Shape& s = GetParam();
    if (s.exact && !s.copies && s.w == 1280) {
        EXPECT_GT(economical->painter->partFrames(), 0);
    }
    EXPECT_EQ(plain->painter->partFrames(), 0);
    EXPECT_EQ(economical->painter->reachMisses(), 0);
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

// The fish shop's list scrolled so its cards are cut by the view's edges: pictures copied onto
// the target within the scroll view's clip are cut where SDL cuts them.
TEST_F(TurnedOntoTheTarget, AScrolledShopListIsCutWhereSdlCutsIt) {
    ASSERT_TRUE(sdl);
    Target onto(1280, 720, true, true), copies(1280, 720, true, true, true);
    h.rt().Step(0);
    Open();
    M().OpenFishPanel();
    h.Seconds(1);
    engine::ScrollRect* list = nullptr;
    for (engine::ScrollRect* r : h.rt().FindObjectsOfType<engine::ScrollRect>())
        if (r->gameObject().activeInHierarchy() && r->ScrollRange() > 0) list = r;
    ASSERT_NE(list, nullptr);
    for (float dy : {37.0f, 61.0f, 23.0f}) {
        list->ScrollByPixels(dy);
        for (int i = 0; i < 3; ++i) {
            h.Frames(1);
            onto.painter->Draw(h.rt());
            copies.painter->Draw(h.rt());
            Difference d = Compare(copies.surface, onto.surface);
            ASSERT_LE(d.largest, 8) << "scrolled " << dy << ", frame " << i << ", at " << d.x << ", " << d.y;
            ASSERT_LE(d.strayShare, 0.0001) << "scrolled " << dy << ", frame " << i;
        }
    }
}

// A crowded tank: more turned copies and their sources than the cache keeps, so some are dropped
// and made again while it is drawn, many fish turning round at once, and many of one species at
// nearly one size; still what turned copies blended by SDL draw.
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
        // SDL's rounding of each see-through edge, added up where fish lie many deep; no fish
        // may sit elsewhere (a copy kept for one fish placed another of its size a pixel off).
        Difference d = Compare(copies.surface, onto.surface);
        ASSERT_LE(d.largest, 12) << "frame " << i << ", at " << d.x << ", " << d.y;
        ASSERT_LE(d.offShare, 0.05) << "frame " << i;
        ASSERT_LE(d.strayShare, 0.0001) << "frame " << i;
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

// Two painters whose picture-warming threads finish a picture a frame apart draw the home
// screen up to 3 levels apart for that frame (seen 4 times in 40 runs with eight at once); a far
// fish left behind or a stale tile is many levels off.
constexpr int kWarmingLevels = 3;

// The home screen and its panels drawn onto a whole 16:9 software target, by tiles and whole.
class EconomicalHome : public home_test::HomeScreen {
protected:
    std::unique_ptr<platform::SdlPlatform> sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    // `bySdl` draws everything through SDL, clips included: where the others copy pictures onto
    // the target themselves (within a scroll view's clip too), they may differ from it by a few
    // levels at see-through edges, never by a pixel's place.
    std::unique_ptr<Target> plain, economical, bySdl;
    double largestShare = 0;  // the largest share of the screen one frame redrew by tiles

    void SetUp() override {
        ASSERT_TRUE(sdl);
        plain = std::make_unique<Target>(1280, 720, true, false);
        economical = std::make_unique<Target>(1280, 720, true, true);
        bySdl = std::make_unique<Target>(1280, 720, true, true, true);
        h.rt().Step(0);
    }
    // A tank on the list whose card shows two kinds of fish swimming.
    void StoreATank() {
        h.prefs().SetInt(Keys::kTankCount, 1);
        h.prefs().SetString(Keys::TankNames(0), "Reef");
        h.prefs().SetInt(Keys::FishCount("Reef"), 2);
        h.prefs().SetInt(Keys::FishId("Reef", 0), 3);
        h.prefs().SetInt(Keys::FishId("Reef", 1), 7);
    }
    // Steps `frames` frames (each after `tick`) and draws each with both painters: the same
    // picture, within a level (a faint far fish left behind would be several levels off).
    void ExpectSameFrames(int frames, const char* when, const std::function<void()>& tick = {}) {
        for (int i = 0; i < frames; ++i) {
            if (tick) tick();
            h.Frames(1);
            plain->painter->Draw(h.rt());
            economical->painter->Draw(h.rt());
            bySdl->painter->Draw(h.rt());
            Difference d = Compare(plain->surface, economical->surface);
            ASSERT_LE(d.largest, kWarmingLevels) << when << ", frame " << i;
            Difference s = Compare(bySdl->surface, economical->surface);
            ASSERT_LE(s.largest, 8) << when << ", frame " << i << ", at " << s.x << ", " << s.y;
            ASSERT_LE(s.strayShare, 0.0001) << when << ", frame " << i;
            if (economical->painter->drewParts()) {
                double area = 0;
                for (const SDL_Rect& r : economical->painter->drawnParts()) area += static_cast<double>(r.w) * r.h;
                largestShare = std::max(largestShare, area / (1280.0 * 720.0));
            }
        }
        ASSERT_EQ(economical->painter->reachMisses(), 0) << when;
    }
};

TEST_F(EconomicalHome, TheLivingSeaAndTheCardsFishAreRedrawnByTheirOwnTilesAndLookTheSame) {
    StoreATank();
    OpenHome();
    h.Seconds(1);  // the first visit's panels are looked past, pictures arrive
    LookPastTheBonus();
    ExpectSameFrames(10, "settling");
    const long long before = economical->painter->partFrames();
    largestShare = 0;
    ExpectSameFrames(40, "the living home");
    // Far fish drift, bubbles rise, fish swim on the card: each frame redraws a few tiles.
    EXPECT_GE(economical->painter->partFrames() - before, 35);
    EXPECT_GT(largestShare, 0.0);
    EXPECT_LT(largestShare, 0.25);
    EXPECT_EQ(plain->painter->partFrames(), 0);
}

TEST_F(EconomicalHome, TheWheelsTickingCountdownLooksTheSameAndRedrawsLittle) {
    // Paid an hour ago: the panel counts down the hours, minutes and seconds to the next spin.
    h.prefs().SetString(Keys::kSpinWheel,
                        std::to_string(h.clock().NowTicks() - 3600 * engine::TickStamp::kTicksPerSecond));
    engine::Comfort c = h.rt().comfort();
    c.reducedMotion = true;  // the sea stands still: what changes is the countdown
    h.rt().SetComfort(c);
    OpenHome();
    h.Seconds(1);
    LookPastTheBonus();
    SpinWheel* wheel = h.rt().FindObjectOfType<SpinWheel>(true);
    ASSERT_NE(wheel, nullptr);
    wheel->OpenPanel();
    h.Seconds(1);  // the panel slides in
    ExpectSameFrames(10, "the open wheel");
    const std::string shown = wheel->timer->text;
    largestShare = 0;
    ExpectSameFrames(12, "the countdown ticking", [&] { h.AdvanceClock(20); });
    EXPECT_NE(wheel->timer->text, shown);
    EXPECT_GT(largestShare, 0.0);
    EXPECT_LT(largestShare, 0.05);  // the countdown's label, not the panel
}

// Opening and closing a panel over a living screen: every frame by tiles or whole, as it comes.
TEST_F(EconomicalHome, APanelSlidingInAndOutOverTheLivingSeaLooksTheSame) {
    StoreATank();
    OpenHome();
    h.Seconds(1);
    LookPastTheBonus();
    SpinWheel* wheel = h.rt().FindObjectOfType<SpinWheel>(true);
    ASSERT_NE(wheel, nullptr);
    ExpectSameFrames(5, "before");
    wheel->OpenPanel();
    ExpectSameFrames(40, "sliding in");
    wheel->ClosePanel();
    ExpectSameFrames(40, "sliding out");
}

// Whole screens drawn as a software window draws them: with the economies, a frame found
// unchanged is not drawn again (the target keeps the last one); the plain way draws every frame
// whole. Each is compared from its first frame on, while things move, pop up and slide in.
struct Screen {
    const char* name;
    std::function<void(home_test::HomeScreen&)> open;
    int frames;
    std::function<void(home_test::HomeScreen&, int frame)> each = nullptr;  // before a frame
    bool hides = false;  // crowded: later pictures cover some of the earlier ones
};

const Screen kScreens[] = {
    {"HomeWithItsSeaAndCards",
     [](home_test::HomeScreen& s) {
         // Two tanks on the list, whose fish swim across their cards over the living sea.
         s.h.prefs().SetInt(Keys::kTankCount, 2);
         for (int t = 0; t < 2; ++t) {
             const std::string tank = t ? "Pond" : "Reef";
             s.h.prefs().SetString(Keys::TankNames(t), tank);
             s.h.prefs().SetInt(Keys::FishCount(tank), 3);
             for (int i = 0; i < 3; ++i) s.h.prefs().SetInt(Keys::FishId(tank, i), 2 * i + t);
         }
         s.OpenHome();
     },
     90},
    {"HomeWithTheDailyBonusComingUp",
     [](home_test::HomeScreen& s) { s.h.rt().LoadScene(scenes::kHomeScene); },  // a day's first visit
     90},
    {"HomeWithTheWheelOpening",
     [](home_test::HomeScreen& s) {
         s.OpenHome();
         s.h.Seconds(0.5f);
         s.TapUI("OpenWheelPanel");
     },
     90},
    {"HomeHeldStillWhileTheWheelOpens",
     [](home_test::HomeScreen& s) {
         // With reduced motion the sea rests: frames where only the panel moves, and still ones.
         engine::Comfort c = s.h.rt().comfort();
         c.reducedMotion = true;
         s.h.rt().SetComfort(c);
         s.OpenHome();
         s.h.Seconds(0.5f);
         s.TapUI("OpenWheelPanel");
     },
     90},
    {"TheAlbumPagedAndScrolled",
     [](home_test::HomeScreen& s) {
         s.h.rt().RegisterScene(scenes::kAlbumScene, scenes::BuildAlbumScene);
         s.h.rt().LoadScene(scenes::kAlbumScene);
     },
     40,
     [](home_test::HomeScreen& s, int frame) {
         Album& album = *s.h.rt().FindObjectOfType<Album>();
         if (frame == 10) album.ShowPage(Album::kMilestones);
         if (frame >= 20 && frame < 30) album.scroll->ScrollByPixels(7);  // the rows move under a clip
     }},
    {"TheFunFactsOfAnotherSpecies",
     [](home_test::HomeScreen& s) {
         s.h.rt().RegisterScene(scenes::kFunFactsScene, scenes::BuildFunFactsScene);
         s.h.rt().LoadScene(scenes::kFunFactsScene);
     },
     30,
     [](home_test::HomeScreen& s, int frame) {
         if (frame == 12) s.h.rt().FindObject("Species3")->GetComponent<engine::Button>()->Click();
     }},
    {"TankOf300Fish",
     [](home_test::HomeScreen& s) {
         s.Open();
         for (int i = 0; i < 300; ++i) s.Tank().CreateFish(i % 12);
         for (int i = 0; i < 4; ++i) s.Plant(i * 3, -6.0f + i * 4.0f);
         for (int i = 0; i < 4; ++i) s.Accessory(i * 3, -4.0f + i * 3.5f);
         s.h.Seconds(1);
     },
     60, nullptr, true},
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class EconomicalScreens : public home_test::HomeScreen, public ::testing::WithParamInterface<Screen> {
protected:
    std::unique_ptr<platform::SdlPlatform> sdl = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen);
    void TestBody() override {}

    // Opens the screen, draws it frame after frame both ways and compares every frame. A third
    // painter has every economy but leaving out what later pictures cover: its frames are the
    // economical ones but for the few levels two painters' warming threads may leave between them
    // (a faint picture one of them drew a frame later, kept on tiles not redrawn or in a backdrop
    // composed meanwhile); a piece wrongly left out shows what lay under a fish, many levels off.
    // (tests/platform/hidden_cells_test.cpp compares such frames byte for byte.)
    void Run(bool turnSteps, const std::function<void(const Difference&, int frame)>& check) {
        ASSERT_TRUE(sdl);
        Target plain(1280, 720, true, false), economical(1280, 720, true, true), unhidden(1280, 720, true, true);
        economical.painter->SetTurnSteps(turnSteps);
        unhidden.painter->SetTurnSteps(turnSteps);
        unhidden.painter->SetHiding(false);
        h.rt().Step(0);
        GetParam().open(*this);
        for (int i = 0; i < GetParam().frames && !HasFatalFailure(); ++i) {
            if (GetParam().each) GetParam().each(*this, i);
            h.Frames(1);
            plain.painter->Draw(h.rt());
            if (!economical.painter->Unchanged(h.rt())) economical.painter->Draw(h.rt());
            if (!unhidden.painter->Unchanged(h.rt())) unhidden.painter->Draw(h.rt());
            check(Compare(plain.surface, economical.surface), i);
            const Difference hiding = Compare(unhidden.surface, economical.surface);
            ASSERT_LE(hiding.largest, kWarmingLevels) << "frame " << i << ", at " << hiding.x << ", " << hiding.y;
        }
        EXPECT_EQ(unhidden.painter->hiddenPixels(), 0);
        if (GetParam().hides) {
            EXPECT_GT(economical.painter->hiddenPixels(), 0);
            EXPECT_EQ(economical.painter->reachMisses(), 0);
        }
    }
};

TEST_P(EconomicalScreens, AreThePixelsOfThePlainWayWhenPicturesTurnAsItTurnsThem) {
    // The backdrop, the tiles restored, the unchanged frames kept, the kept copies: none may move
    // a pixel. Only a picture fainter than the eye can tell is left out (under 2 % opaque: a few
    // levels, as when a panel starts to fade in).
    Run(false, [](const Difference& d, int frame) {
        ASSERT_LE(d.largest, 5) << "frame " << frame << ", at " << d.x << ", " << d.y;
    });
}

TEST_P(EconomicalScreens, TurnInStepsThatMoveAnOutlineByAPixelOrTwo) {
    // Turned in steps of a few degrees and narrowed in steps of their width, pictures may sit a
    // pixel or two from where the plain way puts them: where 300 fish lie many deep, one or two
    // percent of the screen then finds no match near it, in bands along the outlines no more
    // than 4 pixels thick. A stale tile, a picture left out or drawn in the wrong place or order
    // leaves a solid patch instead (a 32-pixel tile, a fish's body).
    Run(true, [](const Difference& d, int frame) {
        ASSERT_LE(d.strayShare, 0.03) << "frame " << frame;
        ASSERT_LE(d.strayBlock, 6) << "frame " << frame << " (the largest difference at " << d.x << ", " << d.y << ")";
    });
}

INSTANTIATE_TEST_SUITE_P(Screens, EconomicalScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

// A still screen is not drawn again, but the focus ring stepping to another control is: nothing
// else on the screen changes with it.
TEST_F(EconomicalHome, AStillHomeShowsTheFocusRingMoveAtOnce) {
    engine::Comfort c = h.rt().comfort();
    c.reducedMotion = true;
    h.rt().SetComfort(c);
    OpenHome();
    h.Seconds(1);
    LookPastTheBonus();
    std::vector<engine::Button*> buttons;
    for (engine::Button* b : h.rt().FindObjectsOfType<engine::Button>())
        if (b->gameObject().activeInHierarchy() && b->interactable) buttons.push_back(b);
    ASSERT_GE(buttons.size(), 2u);
    platform::Painter& p = *economical->painter;
    auto Frame = [&] {
        h.Frames(1);
        plain->painter->Draw(h.rt());
        const bool drawn = !p.Unchanged(h.rt());
        if (drawn) p.Draw(h.rt());
        return drawn;
    };
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_FALSE(Frame()) << "a still home is not drawn again";
    for (engine::Button* b : {buttons[0], buttons[1]}) {
        h.rt().events().SetFocus(b);
        EXPECT_TRUE(Frame()) << b->name();
        EXPECT_LE(Compare(plain->surface, economical->surface).largest, kWarmingLevels) << b->name();
        Frame();
        EXPECT_FALSE(Frame()) << b->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, EconomicalPainter, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
