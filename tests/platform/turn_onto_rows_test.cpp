// Turning a picture straight onto a target samples only the part of each row near the drawn
// part's outline. These tests hold it to the plain way, which samples every pixel of the turned
// box whose four neighbours lie in the padded picture: the bytes must be the same, whatever the
// angle, narrowing, pivot, clip, fade, kernel and shape of the picture, drawn whole or planned
// once and drawn in pieces.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/PixelKernels.h"
#include "platform/sdl/SurfaceOps.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
using platform::PixelKernel;

// The surface starts fully clear, and the 32-bit format is what lets Row treat each pixel as one
// uint32_t.
Surface Make(int w, int h) {
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
    SDL_FillRect(s.get(), nullptr, 0);
    return s;
}

// The pitch counts bytes, so the row offset is added before the cast to pixels. Nothing checks y:
// callers keep it within the surface.
uint32_t* Row(SDL_Surface* s, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); }

// Every sample of the box with all four neighbours inside the padded picture, a row at a time,
// through the same kernel; each row's first sample placed as the painter has always placed it.
void TurnOntoEverySample(const platform::TurnPicture& picture, double degrees, SDL_FPoint pivot,
                         const platform::TurnedBox& box, SDL_Surface* dst, int x, int y, const SDL_Rect& clip,
                         uint8_t alpha, double squeeze) {
    if (alpha == 0 || !picture.pixels || picture.drawn.w <= 0 || picture.drawn.h <= 0) return;
    const SDL_Rect& drawn = picture.drawn;
    const double rad = degrees * 3.14159265358979323846 / 180.0, ca = std::cos(rad), sa = std::sin(rad);
    const double unsqueeze = 1.0 / squeeze;
    // Steps through the source in 16.16 fixed point for one pixel to the right on the target. At 0
    // degrees with squeeze 0.5, stepX is 131072, two source columns; at 90 degrees stepX is 0 and
    // stepY is -65536, one source row up.
    const int64_t stepX = std::llround(ca * unsqueeze * 65536.0), stepY = std::llround(-sa * 65536.0);
    // Positions here carry an offset of 2, so source column 0 sits at 2. With drawn.x 0 and
    // drawn.w 48 the range is [1, 50): the left neighbour is 1 to 49 and the right one at most 50,
    // which takes in one padding column on either side of the drawn 2 to 49.
    const int64_t loX = int64_t{drawn.x + 1} * 65536, hiX = int64_t{drawn.x + drawn.w + 2} * 65536;
    const int64_t loY = int64_t{drawn.y + 1} * 65536, hiY = int64_t{drawn.y + drawn.h + 2} * 65536;
    // The cast truncates towards zero, so the half is added away from zero: 2.5 becomes 3 and -2.5
    // becomes -3.
    auto round = [](double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); };
    // The overlap of target, clip and box keeps every write inside dst. When they do not meet, the
    // end is not above the start and the loops do nothing.
    const int cx0 = std::max({0, clip.x, x}), cx1 = std::min({dst->w, clip.x + clip.w, x + box.w});
    const int cy0 = std::max({0, clip.y, y}), cy1 = std::min({dst->h, clip.y + clip.h, y + box.h});
    platform::TurnRun run;
    run.pixels = static_cast<const uint32_t*>(picture.pixels->pixels);
    run.pitch = picture.pixels->pitch / 4;
    run.stepX = stepX, run.stepY = stepY, run.am = alpha;
    for (int oy = cy0; oy < cy1; ++oy) {
        // Measured from the pixel's centre, hence the 0.5, to the pivot's place in the box.
        const double dx0 = 0.5 - box.pivot.x, dy = oy - y + 0.5 - box.pivot.y;
        // Turns the offset back into the picture. The pivot is added before the unsqueeze because
        // it is given in the narrowed picture's coordinates; only x is stretched back. The last
        // 0.5 goes from pixel centres back to pixel indices.
        const double sx0 = (dx0 * ca + dy * sa + pivot.x) * unsqueeze - 0.5, sy0 = -dx0 * sa + dy * ca + pivot.y - 0.5;
        const int64_t fx0 = round((sx0 + 2) * 65536.0), fy0 = round((sy0 + 2) * 65536.0);
        int from = -1, to = -1;
        for (int bx = cx0 - x; bx < cx1 - x; ++bx) {
            // Counted from the box's left edge and not the clip's, so a clip chooses which samples
            // are drawn without shifting them.
            const int64_t fx = fx0 + stepX * bx, fy = fy0 + stepY * bx;
            if (fx < loX || fx >= hiX || fy < loY || fy >= hiY) continue;
            // Both coordinates change linearly along the row and the bounds form a rectangle, so
            // the accepted samples are one unbroken run and its two ends are enough.
            if (from < 0) from = bx;
            to = bx;
        }
        if (from < 0) continue;
        // Subtracting the low bounds makes the position relative to the padded picture's own first
        // pixel. Both ends of the run are included, hence the 1.
        run.fx = fx0 + stepX * from - loX, run.fy = fy0 + stepY * from - loY, run.n = to - from + 1;
        platform::Loops().turnRun(run, Row(dst, oy) + x + from);
    }
}

// The pictures, on canvases with room round them or none.
enum class Shape { Ellipse, CornerFin, FillsCanvas, OnePixel, Tiny, Forked, Speckled, Diagonal };
// Indexed by the enum's value, so the names must stay in the order of Shape.
const char* Name(Shape s) {
    static const char* names[] = {"ellipse", "corner fin", "fills its canvas", "one pixel", "tiny", "forked tail", "speckled", "diagonal"};
    return names[static_cast<int>(s)];
}

// Each shape is worked out unflipped and only the place written is mirrored. Colours come from
// rng, so two calls for one shape differ in their bytes.
Surface Picture(Shape shape, bool flipX, bool flipY, std::mt19937& rng) {
    int w = 48, h = 30;
    switch (shape) {
        case Shape::OnePixel: w = 1, h = 1; break;
        case Shape::Tiny: w = 3, h = 2; break;
        case Shape::FillsCanvas: w = 37, h = 23; break;
        case Shape::Forked: w = 190, h = 120; break;
        case Shape::Speckled: w = 41, h = 40; break;
        default: break;
    }
    auto s = Make(w, h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const float fx = (px + 0.5f) / w, fy = (py + 0.5f) / h;
            uint32_t a = 0;
            switch (shape) {
                case Shape::Ellipse: {
                    const float dx = (px + 0.5f - 30) / 14, dy = (py + 0.5f - 15) / 12;
                    // Opaque out to nine tenths of the radius, then fading to clear at the edge:
                    // at 0.95 the alpha is about half.
                    a = static_cast<uint32_t>(std::lround(std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 10, 0.0f, 1.0f) * 255));
                    break;
                }
                case Shape::CornerFin: a = px >= 37 && px < 46 && py >= 2 && py < 9 ? (py == 2 ? 0x60 : 0xFF) : 0; break;
                // Alpha runs from 1 to 255 and is never 0, so no pixel of the canvas is clear.
                case Shape::FillsCanvas: a = 1 + rng() % 255; break;
                case Shape::OnePixel: a = 0xFF; break;
                case Shape::Tiny: a = px == 1 && py == 0 ? 0 : 0x9F; break;
                case Shape::Forked: {
                    // A tail's V: two prongs from the left middle, the notch clear.
                    const float off = std::abs(fy - 0.5f) * 2, line = fx * 0.9f;
                    // At fx 0.9 line is 0.81, so off must lie between about 0.44 and 0.91: two
                    // prongs with a clear middle. Near the left edge the lower bound is negative
                    // and the prongs join.
                    a = fx > 0.05f && off < line + 0.1f && off > line * 0.6f - 0.05f ? 0xFF : 0;
                    if (a && (off > line + 0.08f || fx > 0.97f)) a = 0x50;
                    break;
                }
                case Shape::Speckled: a = rng() % 23 == 0 ? 1 + rng() % 255 : 0; break;
                case Shape::Diagonal: a = std::abs(px - 10 - py) <= 0 && px > 10 && px < 40 ? 0xC0 : 0; break;
            }
            if (a) Row(s.get(), flipY ? h - 1 - py : py)[flipX ? w - 1 - px : px] = (a << 24) | (rng() & 0xFFFFFFu);
        }
    return s;
}

// x and y are not pixels but -1, 0 or 1, which Same turns into a position. A negative clip width
// asks Same for a clip made from the box.
struct Turn {
    double degrees, squeeze;
    SDL_FPoint pivot;
    int x, y;
    SDL_Rect clip;
    uint8_t alpha;
};

std::string Describe(Shape shape, bool flipX, bool flipY, const Turn& t, PixelKernel k) {
    std::ostringstream o;
    // The default six digits would print 359.9999 as 360 and hide the angle that failed.
    o.precision(10);
    o << Name(shape) << (flipX ? " mirrored" : "") << (flipY ? " upside down" : "") << ", " << t.degrees << " degrees, squeeze "
      << t.squeeze << ", pivot " << t.pivot.x << "," << t.pivot.y << ", at " << t.x << "," << t.y << ", clip " << t.clip.x
      << "," << t.clip.y << " " << t.clip.w << "x" << t.clip.h << ", alpha " << int{t.alpha} << ", " << PixelKernelName(k);
    return o.str();
}

class TurningStraightOnto : public testing::Test {
protected:
    // The kernel choice outlives a test, so the one found here is put back in TearDown.
    void SetUp() override { before_ = platform::CurrentPixelKernel(); }
    void TearDown() override { platform::UsePixelKernel(before_); }
    PixelKernel before_ = PixelKernel::Plain;

    // Draws the turn both ways over the same random ground; true when anything was drawn.
    bool Same(const platform::TurnPicture& picture, int w, int h, const Turn& t, const std::string& what) {
        // A picture one pixel wide at squeeze 0.1 would round to no width at all.
        const int narrowW = std::max(1, static_cast<int>(std::lround(w * t.squeeze)));
        const platform::TurnedBox box = platform::Turned(narrowW, h, t.degrees, t.pivot);
        // For a box 40 wide the target is 64 wide and x becomes -13, 12 or 37: over the left edge
        // by 13, inside with 12 to spare, or over the right edge by 13.
        const int tw = box.w + 24, th = box.h + 24;
        auto ground = Make(tw, th);
        for (int yy = 0; yy < th; ++yy)
            for (int xx = 0; xx < tw; ++xx) Row(ground.get(), yy)[xx] = static_cast<uint32_t>(rng_());
        auto expected = Make(tw, th), got = Make(tw, th), pieces = Make(tw, th);
        for (SDL_Surface* s : {expected.get(), got.get(), pieces.get()})
            std::memcpy(s->pixels, ground->pixels, static_cast<size_t>(th) * ground->pitch);
        // Off the target's left or top, on it, or off its right or bottom.
        const int x = 12 + t.x * (box.w / 2 + 5), y = 12 + t.y * (box.h / 2 + 5);
        SDL_Rect clip = t.clip;
        // A box 7 wide or less leaves this clip empty, and then nothing may be drawn.
        if (clip.w < 0) clip = {x + 3, y + 2, box.w - 7, box.h - 5};  // cuts every edge of the box
        TurnOntoEverySample(picture, t.degrees, t.pivot, box, expected.get(), x, y, clip, t.alpha, t.squeeze);
        platform::TurnOnto(picture, t.degrees, t.pivot, box, got.get(), x, y, clip, t.alpha, t.squeeze);
        // Planned once and drawn in four pieces of the clip, as round something that covers it.
        platform::TurnPlan plan;
        // When no plan is made, pieces keeps the bare ground, so the comparison below still fails
        // if the plain way drew something.
        if (platform::PlanTurn(picture, t.degrees, t.pivot, box, x, y, t.squeeze, plan)) {
            const int midX = x + box.w / 3, midY = y + box.h / 2;
            // The four pieces meet at midX and midY without overlap or gap: a pixel drawn twice
            // would be blended twice, and one missed would keep the ground.
            for (SDL_Rect piece : {SDL_Rect{-100, -100, midX + 100, midY + 100}, SDL_Rect{midX, -100, 10000, midY + 100},
                                   SDL_Rect{-100, midY, midX + 100, 10000}, SDL_Rect{midX, midY, 10000, 10000}}) {
                SDL_Rect part;
                if (SDL_IntersectRect(&piece, &clip, &part)) platform::DrawTurn(plan, pieces.get(), part, t.alpha);
            }
        }
        for (int yy = 0; yy < th; ++yy)
            for (int xx = 0; xx < tw; ++xx) {
                const uint32_t e = Row(expected.get(), yy)[xx], g = Row(got.get(), yy)[xx], p = Row(pieces.get(), yy)[xx];
                if (e != g || e != p) {
                    ADD_FAILURE() << what << ": at " << xx - x << "," << yy - y << " of the box, " << std::hex << g << " whole and "
                                  << p << " in pieces instead of " << e;
                    // Stops at the first wrong pixel, so one bad turn gives one message.
                    return false;
                }
            }
        return std::memcmp(expected->pixels, ground->pixels, static_cast<size_t>(th) * ground->pitch) != 0;
    }
    // The fixed seed makes each run try the same turns, so a failure can be repeated.
    std::mt19937 rng_{20270102};
};

TEST_F(TurningStraightOnto, WritesTheBytesOfSamplingEveryPixelOfTheBox) {
    const double angles[] = {0, 1e-7, 0.01, 0.5, 7, 33, 45, 89.99, 90, 90.0001, 135, 179.99, 180, 180.01,
                             225, 269.999, 270, 270.01, 301, 359, 359.9999, -17, 400};
    const double squeezes[] = {1, 0.97, 0.6, 0.31, 0.1};
    const uint8_t alphas[] = {255, 254, 128, 1};
    // The last kernel listed may be Plain itself, in which case both entries are the same.
    const std::vector<PixelKernel> kernels{PixelKernel::Plain, platform::AvailablePixelKernels().back()};
    int draws = 0, drewSomething = 0;
    for (Shape shape : {Shape::Ellipse, Shape::CornerFin, Shape::FillsCanvas, Shape::OnePixel, Shape::Tiny, Shape::Forked,
                        Shape::Speckled, Shape::Diagonal})
        for (int flips = 0; flips < 4; ++flips) {
            const bool flipX = flips & 1, flipY = flips & 2;
            auto surface = Picture(shape, flipX, flipY, rng_);
            const int w = surface->w, h = surface->h;
            platform::TurnPicture picture = platform::MakeTurnPicture(surface.get());
            ASSERT_TRUE(picture.pixels);
            const int tries = shape == Shape::Forked ? 60 : 160;
            for (int i = 0; i < tries; ++i) {
                Turn t;
                t.degrees = angles[rng_() % std::size(angles)];
                // About a third of the turns swap the listed angle for one in hundredths of a
                // degree, from 0 to 359.99.
                if (rng_() % 3 == 0) t.degrees = rng_() % 36000 / 100.0;
                t.squeeze = squeezes[rng_() % std::size(squeezes)];
                const float nw = static_cast<float>(w * t.squeeze);
                const SDL_FPoint pivots[] = {{std::round(0.35f * nw), std::round(0.5f * h)},
                                             {nw / 2, h / 2.0f},
                                             {0.5f, 0.5f},
                                             {-3.25f, 7.5f},
                                             {nw + 2.75f, h + 1.0f}};
                t.pivot = pivots[rng_() % std::size(pivots)];
                // The remainders 0 to 4 halve to 0, 0, 1, 1, 2, so -1 and 0 each come up twice as
                // often as 1.
                t.x = static_cast<int>(rng_() % 5) / 2 - 1, t.y = static_cast<int>(rng_() % 5) / 2 - 1;
                const SDL_Rect clips[] = {{0, 0, 10000, 10000}, {-1, -1, -1, -1}, {0, 0, 0, 0}, {20, 0, 3, 10000}, {0, 30, 10000, 1}};
                t.clip = clips[rng_() % std::size(clips)];
                t.alpha = alphas[rng_() % std::size(alphas)];
                const PixelKernel k = kernels[rng_() % kernels.size()];
                ASSERT_TRUE(platform::UsePixelKernel(k));
                drewSomething += Same(picture, w, h, t, Describe(shape, flipX, flipY, t, k));
                ++draws;
                // Leaves the loop instead of returning, so that the padded picture is freed first.
                if (HasFailure()) break;
            }
            SDL_FreeSurface(picture.pixels);
            if (HasFailure()) return;
        }
    // Guards against passing on empty draws: more than a third of the turns must have changed the
    // ground, though some clips are empty or miss the box.
    EXPECT_GT(drewSomething, draws / 3);
}

TEST_F(TurningStraightOnto, EveryWholeDegreeOfAFishAndItsTailWritesTheSameBytes) {
    for (Shape shape : {Shape::Ellipse, Shape::Forked}) {
        auto surface = Picture(shape, false, false, rng_);
        platform::TurnPicture picture = platform::MakeTurnPicture(surface.get());
        for (int deg = 0; deg < 360 && !HasFailure(); ++deg)
            for (double squeeze : {1.0, 0.55}) {
                const float nw = static_cast<float>(surface->w * squeeze);
                const Turn t{static_cast<double>(deg), squeeze, {std::round(0.35f * nw), std::round(0.5f * surface->h)}, 0, 0,
                             {0, 0, 10000, 10000}, 255};
                // The result is ignored because a mismatch is already recorded as a failure, which
                // also ends the loop over degrees.
                Same(picture, surface->w, surface->h, t, Describe(shape, false, false, t, platform::CurrentPixelKernel()));
            }
        SDL_FreeSurface(picture.pixels);
    }
}

}  // namespace
