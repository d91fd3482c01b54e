// The turned copies a software renderer draws fish from: placed exactly, clean at the edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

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

}  // namespace
