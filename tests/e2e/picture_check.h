#pragma once
// Checks that a screenshot is a real picture: the right size, not blank, many colours.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "engine/input.h"

namespace tk_test {

using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The file's pixels as RGBA bytes; empty (and the test failed) when it cannot be read.
inline Picture LoadPicture(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) {
        ADD_FAILURE() << "IMG_Load " << file << ": " << IMG_GetError();
        return {nullptr, SDL_FreeSurface};
    }
    Picture s(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    SDL_FreeSurface(raw);
    if (!s) ADD_FAILURE() << "converting " << file << ": " << SDL_GetError();
    return s;
}

// The colour at a pixel, five bits a channel, so that near shades count as one.
inline int Colour15(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
}

inline void ExpectRealPicture(const std::string& file, int minColours = 40, int width = 1280, int height = 720) {
    const Picture picture = LoadPicture(file);
    if (!picture) return;
    SDL_Surface* s = picture.get();
    EXPECT_EQ(s->w, width) << file;
    EXPECT_EQ(s->h, height) << file;
    std::set<int> colours;
    for (int y = 0; y < s->h; y += 7)
        for (int x = 0; x < s->w; x += 7) colours.insert(Colour15(s, x, y));
    EXPECT_GE(static_cast<int>(colours.size()), minColours) << file;
}

// No bar along any side: the outermost columns run through the picture's colours top to
// bottom, and the outermost rows are not one flat colour either.
inline void ExpectNoBars(const std::string& file) {
    const Picture picture = LoadPicture(file);
    if (!picture) return;
    SDL_Surface* s = picture.get();
    auto column = [&](int x) {
        std::set<int> c;
        for (int y = 0; y < s->h; y += 3) c.insert(Colour15(s, x, y));
        return c.size();
    };
    auto row = [&](int y) {
        std::set<int> c;
        for (int x = 0; x < s->w; x += 3) c.insert(Colour15(s, x, y));
        return c.size();
    };
    EXPECT_GE(column(1), 4u) << file << ": left edge";
    EXPECT_GE(column(s->w - 2), 4u) << file << ": right edge";
    EXPECT_GE(row(1), 2u) << file << ": top edge";
    EXPECT_GE(row(s->h - 2), 2u) << file << ": bottom edge";
}

// No seam where the 16:9 reference meets the extra room of a wider or taller screen: a bar left
// to the clear colour, or a background that stops at the reference's edge, shows as a jump in
// colour across that line. Pixels a few steps either side of it are compared all along it; the
// controls that cross it may make some jumps (at most a tenth of the places looked at; a
// background band that stops there makes more, a bar jumps everywhere).
inline void ExpectNoSeams(const std::string& file) {
    const Picture picture = LoadPicture(file);
    if (!picture) return;
    SDL_Surface* s = picture.get();
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    auto jump = [&](int x0, int y0, int x1, int y1) {
        const uint8_t* a = px + y0 * s->pitch + x0 * 4;
        const uint8_t* b = px + y1 * s->pitch + x1 * 4;
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[c]) - int(b[c])));
        return most > 24;
    };
    const engine::Vec2 logical = engine::ScreenFit(float(s->w), float(s->h));
    const float scale = float(s->w) / logical.x;
    const engine::Vec2 origin = engine::ReferenceOrigin(logical) * scale;
    const int x0 = int(origin.x), x1 = int(origin.x + engine::kRefWidth * scale);
    const int y0 = int(origin.y), y1 = int(origin.y + engine::kRefHeight * scale);
    const int d = 3;
    auto check = [&](const char* side, bool vertical, int at) {
        int looked = 0, jumps = 0;
        const int length = vertical ? s->h : s->w;
        for (int i = 0; i < length; i += 2, ++looked)
            jumps += vertical ? jump(at - d, i, at + d, i) : jump(i, at - d, i, at + d);
        EXPECT_LE(jumps * 10, looked) << file << ": a seam along the reference's " << side << " edge ("
                                           << jumps << " of " << looked << " places jump)";
    };
    if (x0 > d) {
        check("left", true, x0);
        check("right", true, x1);
    }
    if (y0 > d) {
        check("top", false, y0);
        check("bottom", false, y1);
    }
}

}  // namespace tk_test
