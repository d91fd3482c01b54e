#pragma once
// Checks that a screenshot is a real picture: the right size, not blank, many colours.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tk_test {

inline void ExpectRealPicture(const std::string& file, int minColours = 40, int width = 1280, int height = 720) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << "IMG_Load " << file << ": " << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, width) << file;
    EXPECT_EQ(s->h, height) << file;
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; y += 7)
        for (int x = 0; x < s->w; x += 7) {
            const uint8_t* p = px + y * s->pitch + x * 4;
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
    SDL_FreeSurface(s);
    EXPECT_GE(static_cast<int>(colours.size()), minColours) << file;
}

// No bar along any side: the outermost columns run through the picture's colours top to
// bottom, and the outermost rows are not one flat colour either.
inline void ExpectNoBars(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr) << "IMG_Load " << file << ": " << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    auto colour = [&](int x, int y) {
        const uint8_t* p = px + y * s->pitch + x * 4;
        return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
    };
    auto column = [&](int x) {
        std::set<int> c;
        for (int y = 0; y < s->h; y += 3) c.insert(colour(x, y));
        return c.size();
    };
    auto row = [&](int y) {
        std::set<int> c;
        for (int x = 0; x < s->w; x += 3) c.insert(colour(x, y));
        return c.size();
    };
    EXPECT_GE(column(1), 4u) << file << ": left edge";
    EXPECT_GE(column(s->w - 2), 4u) << file << ": right edge";
    EXPECT_GE(row(1), 2u) << file << ": top edge";
    EXPECT_GE(row(s->h - 2), 2u) << file << ": bottom edge";
    SDL_FreeSurface(s);
}

}  // namespace tk_test
