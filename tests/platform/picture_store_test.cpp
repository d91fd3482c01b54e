// Pictures kept between runs: what comes back is exactly what was rasterized (or a label as it
// was drawn), a damaged or foreign file is a miss (never a wrong picture), and the folder keeps
// to its budget, dropping the pictures used longest ago.
#include "platform/sdl/PictureStore.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SvgCache.h"
#include "platform/sdl/TextCache.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using platform::PictureStore;
using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
    "<rect width='20' height='20' fill='#e04010'/><circle cx='30' cy='10' r='9' fill='#1080f0' opacity='0.5'/></svg>";

// A picture whose every pixel differs from its neighbours', of an odd width.
Surface Pattern(int w, int h, uint32_t seed) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                seed * 2654435761u + static_cast<uint32_t>(y * w + x) * 40503u;
    return s;
}

bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

std::vector<fs::path> Kept(const std::string& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

TEST(PictureStore, GivesBackExactlyWhatWasKeptUnderItsKey) {
    tk_test::TempDir dir;
    PictureStore store(dir.path());
    const uint64_t key = PictureStore::Key(kSvg, 37, 0);
    // The key follows the picture's text and the size asked for.
    EXPECT_NE(key, PictureStore::Key(kSvg + " ", 37, 0));
    EXPECT_NE(key, PictureStore::Key(kSvg, 38, 0));
    EXPECT_NE(key, PictureStore::Key(kSvg, 0, 37));
    EXPECT_EQ(key, PictureStore::Key(kSvg, 37, 0));

    EXPECT_EQ(store.Load(key), nullptr);
    Surface kept = Pattern(37, 11, 1);
    store.Save(key, kept.get());
    Surface back(store.Load(key), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(kept.get(), back.get()));
    EXPECT_EQ(store.Load(key + 1), nullptr);

    // Kept over: the newer picture.
    Surface other = Pattern(5, 3, 2);
    store.Save(key, other.get());
    Surface again(store.Load(key), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(other.get(), again.get()));

    // Without a folder nothing is kept.
    PictureStore off("");
    off.Save(key, kept.get());
    EXPECT_EQ(off.Load(key), nullptr);
}

TEST(PictureStore, ADamagedFileIsAMiss) {
    tk_test::TempDir dir;
    PictureStore store(dir.path());
    const uint64_t key = PictureStore::Key(kSvg, 16, 0);
    Surface kept = Pattern(16, 8, 3);
    store.Save(key, kept.get());
    ASSERT_EQ(Kept(dir.path()).size(), 1u);
    const fs::path file = Kept(dir.path())[0];
    const uintmax_t whole = fs::file_size(file);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string wrongMagic = bytes, wrongKey = bytes, hugeSide = bytes;
    wrongMagic[0] = 'X';
    wrongKey[16] ^= 1;
    hugeSide[4] = '\xff', hugeSide[5] = '\xff', hugeSide[6] = '\xff';
    const Damage cases[] = {
        {"cut short", bytes.substr(0, whole - 5)},
        {"only the header", bytes.substr(0, 24)},
        {"empty", ""},
        {"longer than it says", bytes + "x"},
        {"another kind of file", wrongMagic},
        {"another picture's key", wrongKey},
        {"an impossible size", hugeSide},
    };
    for (const Damage& d : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_EQ(store.Load(key), nullptr) << d.what;
    }
    // Kept again whole, it reads back.
    store.Save(key, kept.get());
    Surface back(store.Load(key), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(kept.get(), back.get()));
}

TEST(PictureStore, RasterizingTheSamePictureAgainReadsItBack) {
    tk_test::TempDir dir;
    PictureStore store(dir.path()), off("");
    Surface plain(platform::RasterizeSvgText(kSvg, 64, 0, off), SDL_FreeSurface);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->w, 64);
    Surface first(platform::RasterizeSvgText(kSvg, 64, 0, store), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(plain.get(), first.get()));
    ASSERT_EQ(Kept(dir.path()).size(), 1u);
    // The next rasterization is what the store holds under the picture's key, not a new one.
    Surface marker = Pattern(64, 32, 4);
    store.Save(PictureStore::Key(kSvg, 64, 0), marker.get());
    Surface second(platform::RasterizeSvgText(kSvg, 64, 0, store), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(marker.get(), second.get()));

    // A file goes through the store by its contents.
    const std::string file = dir.File("pic.svg");
    std::ofstream(file) << kSvg;
    Surface fromFile(platform::RasterizeSvgFile(file, 64, 0, store), SDL_FreeSurface);
    EXPECT_TRUE(SamePixels(marker.get(), fromFile.get()));
    // What cannot be rasterized is not kept, and says why.
    std::ofstream(dir.File("broken.svg")) << "<svg";
    EXPECT_EQ(platform::RasterizeSvgFile(dir.File("broken.svg"), 64, 0, store), nullptr);
    EXPECT_EQ(platform::RasterizeSvgFile(dir.File("missing.svg"), 64, 0, store), nullptr);
    EXPECT_NE(std::string(SDL_GetError()), "");
    EXPECT_EQ(Kept(dir.path()).size(), 3u);  // the picture, and the two files written here
}

// A label is laid out and drawn once; the next text cache (the next run) takes it from the store.
TEST(PictureStore, ALabelDrawnOnceIsReadBackAfterwards) {
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_TRUE(r);
    tk_test::TempDir dir;
    PictureStore store(dir.path());
    platform::TextCache::Request rq;
    rq.text = "Feed <b>now</b>";
    rq.base = {1, 1, 1, 1};
    rq.pixelSize = 30;
    rq.outline = true;
    int w = 0, h = 0;
    {
        platform::TextCache first(r, store);
        if (!first.hasFonts()) {
            SDL_DestroyRenderer(r);
            GTEST_SKIP() << "no font installed";
        }
        auto* label = first.Get(rq);
        ASSERT_TRUE(label);
        w = label->w, h = label->h;
    }
    const auto kept = Kept(dir.path());
    ASSERT_EQ(kept.size(), 1u);
    // What the store holds under the label's key is what the next cache shows.
    Surface marker = Pattern(w + 3, h + 1, 6);
    store.Save(std::stoull(kept[0].stem().string(), nullptr, 16), marker.get());
    {
        platform::TextCache next(r, store);
        auto* label = next.Get(rq);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->w, w + 3);
        EXPECT_EQ(label->h, h + 1);
        rq.outline = false;  // another look is another label
        auto* plain = next.Get(rq);
        ASSERT_TRUE(plain);
        EXPECT_LT(plain->w, w);
    }
    EXPECT_EQ(Kept(dir.path()).size(), 2u);
    SDL_DestroyRenderer(r);
}

TEST(PictureStore, KeepsToItsBudgetDroppingThePicturesUsedLongestAgo) {
    tk_test::TempDir dir;
    Surface pixels = Pattern(64, 64, 5);  // 16 KiB and a header each
    {
        PictureStore store(dir.path());
        for (uint64_t k = 1; k <= 8; ++k) store.Save(k, pixels.get());
    }
    // Aged one minute apart, key 1 the oldest; key 2 is then used, so it is the newest.
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& p : Kept(dir.path())) {
        uint64_t k = std::stoull(p.stem().string(), nullptr, 16);
        fs::last_write_time(p, now - std::chrono::minutes(60 - static_cast<int>(k)));
    }
    PictureStore next(dir.path(), 6 * 16400);
    Surface used(next.Load(2), SDL_FreeSurface);
    ASSERT_TRUE(used);
    next.Save(9, pixels.get());  // the first write of a run looks over the folder
    PictureStore look(dir.path());
    std::vector<uint64_t> left;
    for (uint64_t k = 1; k <= 9; ++k)
        if (Surface s(look.Load(k), SDL_FreeSurface); s) left.push_back(k);
    // Down to three quarters of six pictures' worth: four were kept of the eight, then the ninth.
    EXPECT_EQ(left, (std::vector<uint64_t>{2, 6, 7, 8, 9}));

    // A run that goes on writing keeps to the budget as it goes, not only at its start.
    tk_test::TempDir other;
    PictureStore busy(other.path(), 6 * 16400);
    for (uint64_t k = 1; k <= 40; ++k) busy.Save(k, pixels.get());
    uintmax_t total = 0;
    for (const fs::path& p : Kept(other.path())) total += fs::file_size(p);
    EXPECT_LE(total, 6u * 16400);
    Surface last(busy.Load(40), SDL_FreeSurface);
    EXPECT_TRUE(last);
}

}  // namespace
