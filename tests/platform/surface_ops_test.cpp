// The turned copies a software renderer draws fish from: placed exactly, clean at the edges; and
// the same turns drawn straight onto a target, or kept and copied onto it, look alike.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SurfaceOps.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Make(int w, int h, uint32_t fill = 0) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, fill);
    return s;
}

uint32_t& At(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

Surface Turn(SDL_Surface* s, double degrees, SDL_FPoint pivot, SDL_FPoint& pivotOut) {
    return Surface(platform::Rotate(s, degrees, pivot, pivotOut), SDL_FreeSurface);
}

TEST(TurnedCopies, AQuarterTurnMovesEveryPixelWhole) {
    // Six different opaque pixels, turned a quarter clockwise about the middle.
    auto s = Make(3, 2);
    const uint32_t px[2][3] = {{0xFF100000, 0xFF200000, 0xFF300000}, {0xFF000010, 0xFF000020, 0xFF000030}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) At(s.get(), x, y) = px[y][x];
    SDL_FPoint pivot{};
    auto t = Turn(s.get(), 90, {1.5f, 1.0f}, pivot);
    ASSERT_EQ(t->w, 2);
    ASSERT_EQ(t->h, 3);
    EXPECT_FLOAT_EQ(pivot.x, 1.0f);
    EXPECT_FLOAT_EQ(pivot.y, 1.5f);
    // Clockwise with y down: the bottom row becomes the left column, read top to bottom.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(At(t.get(), 0, y), px[1][y]) << "row " << y;
        EXPECT_EQ(At(t.get(), 1, y), px[0][y]) << "row " << y;
    }
}

TEST(TurnedCopies, AnOddAngleKeepsTheColourInsideAndAtTheEdgesAndTheArea) {
    constexpr uint32_t kCoral = 0xFFF05A28;
    // A coral square on clear black: a blend that let the clear pixels' colour in would darken
    // the edge, one that dropped the weights would change the area.
    auto s = Make(40, 40, 0);
    SDL_Rect square{8, 8, 24, 24};
    SDL_FillRect(s.get(), &square, kCoral);
    for (double degrees : {17.0, 33.0, 301.0}) {
        SDL_FPoint pivot{};
        auto t = Turn(s.get(), degrees, {20, 20}, pivot);
        double cover = 0;
        int inside = 0;
        for (int y = 0; y < t->h; ++y)
            for (int x = 0; x < t->w; ++x) {
                uint32_t p = At(t.get(), x, y);
                uint32_t a = p >> 24;
                cover += a / 255.0;
                if (a == 0) {
                    EXPECT_EQ(p, 0u) << degrees << " degrees at " << x << "," << y;
                    continue;
                }
                EXPECT_NEAR(static_cast<int>((p >> 16) & 255), 0xF0, 1) << degrees << " degrees at " << x << "," << y;
                EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 0x5A, 1) << degrees << " degrees at " << x << "," << y;
                EXPECT_NEAR(static_cast<int>(p & 255), 0x28, 1) << degrees << " degrees at " << x << "," << y;
                inside += a == 255;
            }
        EXPECT_NEAR(cover, 24.0 * 24.0, 24.0 * 24.0 * 0.02) << degrees << " degrees";
        EXPECT_GT(inside, 20 * 20) << degrees << " degrees";
        // The square's middle stays on the pivot: the pivot pixel is the coral itself.
        EXPECT_EQ(At(t.get(), static_cast<int>(pivot.x), static_cast<int>(pivot.y)), kCoral) << degrees << " degrees";
    }
}

// A fish-like picture on a canvas wider than it (as a tail is drawn on its fish's canvas): clear
// on the left, a soft-edged ellipse of a colour gradient and a see-through fin on the right.
Surface Fishlike() {
    auto s = Make(48, 30, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 48; ++x) {
            float dx = (x + 0.5f - 30) / 14, dy = (y + 0.5f - 15) / 12;
            float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 10, 0.0f, 1.0f);
            uint32_t a = static_cast<uint32_t>(std::lround(edge * 255));
            if (x >= 42 && y > 6 && y < 24) a = 120;  // the fin
            if (a) At(s.get(), x, y) = (a << 24) | (static_cast<uint32_t>(x * 5) << 16) | (static_cast<uint32_t>(y * 8) << 8) | 0x40;
        }
    return s;
}

// A target with something on it to blend over.
Surface Ground(int w, int h) {
    auto s = Make(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) At(s.get(), x, y) = 0xFF000000u | (static_cast<uint32_t>(x * 3 % 256) << 8) | static_cast<uint32_t>(y * 7 % 256);
    return s;
}

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

struct Angle {
    double degrees;
    uint8_t alpha;
};
const Angle kTurns[] = {{0, 255}, {7, 255}, {33, 128}, {90, 255}, {155, 200}, {301, 255}};

// Only a small corner of the canvas drawn, as a fin far from the middle.
Surface Finlike() {
    auto s = Make(48, 30, 0);
    for (int y = 2; y < 9; ++y)
        for (int x = 37; x < 46; ++x) At(s.get(), x, y) = ((y == 2 || x == 45) ? 0x60000000u : 0xFF000000u) | 0x3080C0u;
    return s;
}

TEST(TurnedOntoATarget, LooksLikeATurnedCopyBlendedOverWithinALevel) {
    auto fin = Finlike();
    platform::TurnPicture finTurnable = platform::MakeTurnPicture(fin.get());
    EXPECT_EQ(finTurnable.drawn.x, 37);
    EXPECT_EQ(finTurnable.drawn.h, 7);
    SDL_FreeSurface(finTurnable.pixels);
    for (bool wholeFish : {true, false}) {
    auto fish = wholeFish ? Fishlike() : Finlike();
    platform::TurnPicture turnable = platform::MakeTurnPicture(fish.get());
    ASSERT_TRUE(turnable.pixels);
    if (wholeFish) {
        EXPECT_EQ(turnable.drawn.x, 16);  // the clear left of the canvas is known to be clear
    }
    for (const Angle& t : kTurns) {
        SCOPED_TRACE(std::string(wholeFish ? "fish, " : "fin, ") + std::to_string(t.degrees) + " degrees, alpha " +
                     std::to_string(t.alpha));
        const SDL_FPoint pivot{31, 14};
        platform::TurnedBox box = platform::Turned(48, 30, t.degrees, pivot);
        auto direct = Ground(90, 80);
        platform::TurnOnto(turnable, t.degrees, pivot, box, direct.get(), 11, 9, {0, 0, 90, 80}, t.alpha);
        // The reference: the turned copy, blended over in floating point.
        auto reference = Ground(90, 80);
        SDL_FPoint pivotOut{};
        auto copy = Turn(fish.get(), t.degrees, pivot, pivotOut);
        ASSERT_EQ(copy->w, box.w);
        ASSERT_EQ(copy->h, box.h);
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                uint32_t s = At(copy.get(), x, y), &d = At(reference.get(), x + 11, y + 9);
                double a = (s >> 24) / 255.0 * t.alpha / 255.0;
                uint32_t out = 0xFF000000u;
                for (int shift : {0, 8, 16})
                    out |= static_cast<uint32_t>(std::lround(Channel(s, shift) * a + Channel(d, shift) * (1 - a))) << shift;
                d = out;
            }
        int worst = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 90; ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(Channel(At(direct.get(), x, y), shift) - Channel(At(reference.get(), x, y), shift)));
        EXPECT_LE(worst, 2);
    }
    SDL_FreeSurface(turnable.pixels);
    }
}

TEST(TurnedOntoATarget, AKeptCopyDrawsTheSamePixelsAsTurningStraightOnto) {
    // The window's backdrop and a photo of it must agree pixel for pixel, whichever way each
    // picture reached them.
    auto fish = Fishlike();
    platform::TurnPicture turnable = platform::MakeTurnPicture(fish.get());
    for (const Angle& t : kTurns) {
        SCOPED_TRACE(std::to_string(t.degrees) + " degrees, alpha " + std::to_string(t.alpha));
        const SDL_FPoint pivot{20.5f, 15};
        platform::TurnedBox box = platform::Turned(48, 30, t.degrees, pivot);
        auto kept = Make(box.w, box.h, 0);
        platform::TurnOnto(turnable, t.degrees, pivot, box, kept.get(), 0, 0, {0, 0, box.w, box.h}, 255);
        std::vector<platform::RowSpan> rows;
        platform::FindRowSpans(kept.get(), rows);
        auto straight = Ground(70, 60), copied = Ground(70, 60);
        // Partly off the target's left and top, and cut by a clip on the right.
        const SDL_Rect clip{0, 0, 50, 60};
        platform::TurnOnto(turnable, t.degrees, pivot, box, straight.get(), -6, -4, clip, t.alpha);
        platform::CopyOnto(kept.get(), rows.data(), copied.get(), -6, -4, clip, t.alpha);
        auto ground = Ground(70, 60);
        int changed = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 70; ++x) {
                ASSERT_EQ(At(straight.get(), x, y), At(copied.get(), x, y)) << "at " << x << "," << y;
                if (x >= 50) {
                    ASSERT_EQ(At(straight.get(), x, y), At(ground.get(), x, y)) << "outside the clip at " << x << "," << y;
                }
                changed += At(straight.get(), x, y) != At(ground.get(), x, y);
            }
        EXPECT_GT(changed, 200);
    }
    SDL_FreeSurface(turnable.pixels);
}

TEST(TurnedOntoATarget, ANarrowedTurnTakesItsSamplesFromTheWholeWidthAsItsCopyDoes) {
    // A fish turning round is drawn narrowed from its whole-width picture, straight onto the
    // target or as a turned copy: the two agree, and the narrowed fish is as wide as asked.
    auto fish = Fishlike();
    platform::TurnPicture turnable = platform::MakeTurnPicture(fish.get());
    struct Narrowed {
        int w;
        double degrees;
        uint8_t alpha;
    };
    for (const Narrowed& n : {Narrowed{24, 0, 255}, Narrowed{24, 13, 255}, Narrowed{10, 0, 255}, Narrowed{10, 340, 160},
                              Narrowed{41, 90, 255}}) {
        SCOPED_TRACE(std::to_string(n.w) + " px wide, " + std::to_string(n.degrees) + " degrees");
        const double squeeze = n.w / 48.0;
        const SDL_FPoint pivot{std::round(31 * static_cast<float>(squeeze)), 14};
        platform::TurnedBox box = platform::Turned(n.w, 30, n.degrees, pivot);
        auto copy = Make(box.w, box.h, 0);
        platform::RotateInto(fish.get(), n.degrees, pivot, box, static_cast<uint32_t*>(copy->pixels), copy->pitch, squeeze);
        auto direct = Ground(90, 80), reference = Ground(90, 80);
        platform::TurnOnto(turnable, n.degrees, pivot, box, direct.get(), 11, 9, {0, 0, 90, 80}, n.alpha, squeeze);
        int left = 90, right = -1;
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x) {
                uint32_t c = At(copy.get(), x, y), &d = At(reference.get(), x + 11, y + 9);
                double a = (c >> 24) / 255.0 * n.alpha / 255.0;
                uint32_t out = 0xFF000000u;
                for (int shift : {0, 8, 16})
                    out |= static_cast<uint32_t>(std::lround(Channel(c, shift) * a + Channel(d, shift) * (1 - a))) << shift;
                d = out;
                if (c >> 24) left = std::min(left, x), right = std::max(right, x);
            }
        int worst = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 90; ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(Channel(At(direct.get(), x, y), shift) - Channel(At(reference.get(), x, y), shift)));
        EXPECT_LE(worst, 2);
        if (n.degrees == 0) {
            // The fish's 32 drawn columns of 48, narrowed: a pixel more for the soft edge.
            EXPECT_NEAR(right - left + 1, 32 * squeeze, 1.5);
        }
    }
    SDL_FreeSurface(turnable.pixels);
}

TEST(TurnedOntoATarget, DrawnWholeOrInNarrowStripsTheTargetGetsTheSamePixels) {
    // Runs of a few pixels are turned and blended one pixel at a time, longer ones several at once.
    auto fish = Fishlike();
    platform::TurnPicture turnable = platform::MakeTurnPicture(fish.get());
    for (const Angle& t : kTurns)
        for (double squeeze : {1.0, 0.4}) {
            SCOPED_TRACE(std::to_string(t.degrees) + " degrees, alpha " + std::to_string(t.alpha) + ", squeeze " +
                         std::to_string(squeeze));
            const SDL_FPoint pivot{20, 15};
            platform::TurnedBox box = platform::Turned(static_cast<int>(48 * squeeze), 30, t.degrees, pivot);
            auto whole = Ground(70, 60), strips = Ground(70, 60);
            platform::TurnOnto(turnable, t.degrees, pivot, box, whole.get(), 3, 2, {0, 0, 70, 60}, t.alpha, squeeze);
            for (int x = 0; x < 70; x += 3)
                platform::TurnOnto(turnable, t.degrees, pivot, box, strips.get(), 3, 2, {x, 0, 3, 60}, t.alpha, squeeze);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 70; ++x) ASSERT_EQ(At(whole.get(), x, y), At(strips.get(), x, y)) << "at " << x << "," << y;
            // A kept copy of it too, copied whole and in strips.
            auto kept = Make(box.w, box.h, 0);
            platform::TurnOnto(turnable, t.degrees, pivot, box, kept.get(), 0, 0, {0, 0, box.w, box.h}, 255, squeeze);
            std::vector<platform::RowSpan> rows;
            platform::FindRowSpans(kept.get(), rows);
            auto copied = Ground(70, 60), copiedInStrips = Ground(70, 60);
            platform::CopyOnto(kept.get(), rows.data(), copied.get(), 3, 2, {0, 0, 70, 60}, t.alpha);
            for (int x = 0; x < 70; x += 3)
                platform::CopyOnto(kept.get(), rows.data(), copiedInStrips.get(), 3, 2, {x, 0, 3, 60}, t.alpha);
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 70; ++x)
                    ASSERT_EQ(At(copied.get(), x, y), At(copiedInStrips.get(), x, y)) << "copied, at " << x << "," << y;
        }
    SDL_FreeSurface(turnable.pixels);
}

TEST(TurnedOntoATarget, RowSpansMarkWhatIsClearAndTheLongestSolidRun) {
    auto s = Make(10, 3, 0);
    // Row 0: clear. Row 1: see-through at 1, solid 2-3, see-through 4, solid 5-8. Row 2: see-through only.
    for (int x : {2, 3, 5, 6, 7, 8}) At(s.get(), x, 1) = 0xFF102030;
    At(s.get(), 1, 1) = At(s.get(), 4, 1) = 0x80081018;
    At(s.get(), 6, 2) = 0x40040808;
    std::vector<platform::RowSpan> rows;
    platform::FindRowSpans(s.get(), rows);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].from, rows[0].to);
    EXPECT_EQ(rows[1].from, 1);
    EXPECT_EQ(rows[1].to, 9);
    EXPECT_EQ(rows[1].solidFrom, 5);
    EXPECT_EQ(rows[1].solidTo, 9);
    EXPECT_EQ(rows[2].from, 6);
    EXPECT_EQ(rows[2].to, 7);
    EXPECT_EQ(rows[2].solidFrom, rows[2].solidTo);
}

TEST(TurnedOntoATarget, RowSpansOfWideRowsWhateverWhereTheirRunsBeginAndEnd) {
    struct Case {
        std::vector<std::pair<int, int>> solid, seeThrough;  // [from, to) of each
        int from, to, solidFrom, solidTo;
    };
    const Case cases[] = {
        {{{14, 30}}, {{13, 14}, {30, 31}}, 13, 31, 14, 30},
        {{{3, 7}, {21, 34}}, {{7, 21}}, 3, 34, 21, 34},
        {{{0, 37}}, {}, 0, 37, 0, 37},
        {{{5, 13}, {20, 28}}, {{13, 20}}, 5, 28, 5, 13},  // the first of two as long
        {{}, {{9, 36}}, 9, 36, 9, 9},
        {{{35, 36}}, {}, 35, 36, 35, 36},
    };
    auto s = Make(37, static_cast<int>(std::size(cases)), 0);
    for (int y = 0; y < s->h; ++y) {
        for (auto [a, b] : cases[y].solid)
            for (int x = a; x < b; ++x) At(s.get(), x, y) = 0xFF102030;
        for (auto [a, b] : cases[y].seeThrough)
            for (int x = a; x < b; ++x) At(s.get(), x, y) = 0x80081018;
    }
    std::vector<platform::RowSpan> rows;
    platform::FindRowSpans(s.get(), rows);
    for (int y = 0; y < s->h; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(rows[y].from, cases[y].from);
        EXPECT_EQ(rows[y].to, cases[y].to);
        EXPECT_EQ(rows[y].solidFrom, cases[y].solidFrom);
        EXPECT_EQ(rows[y].solidTo, cases[y].solidTo);
    }
}

}  // namespace
