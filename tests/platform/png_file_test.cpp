// PNG files written for screenshots, photos and thumbnails read back as exactly the pixels
// written, alpha included, whatever the surface's format; a file that cannot be written says why.
#include "platform/sdl/PngFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "tests/e2e/picture_check.h"
#include "tests/support/harness.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

TEST(PngFile, ReadsBackAsThePixelsWritten) {
    tk_test::TempDir dir;
    // Every channel of every pixel differs from its neighbours', alpha too; an odd width.
    Surface argb(SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch)[x] =
                static_cast<uint32_t>(y * argb->w + x) * 2654435761u;
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        Surface s(SDL_ConvertSurfaceFormat(argb.get(), format, 0), SDL_FreeSurface);
        std::string error;
        ASSERT_TRUE(platform::SavePng(s.get(), dir.File("p.png"), error)) << error;
        tk_test::Picture back = tk_test::LoadPicture(dir.File("p.png"));  // RGBA bytes
        Surface expected(SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->w, 37);
        ASSERT_EQ(back->h, 23);
        for (int y = 0; y < back->h; ++y)
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(back->pixels) + y * back->pitch,
                                  static_cast<uint8_t*>(expected->pixels) + y * expected->pitch, 37 * 4),
                      0)
                << "row " << y;
    }
    std::string error;
    EXPECT_FALSE(platform::SavePng(argb.get(), dir.File("no-such-folder/p.png"), error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

}  // namespace
