// The painter's loops in every width this machine runs (plain C, SSE2, AVX2) write the same bytes
// as the plain one, on the same random rows: lengths that are not a multiple of a register, starts
// off any alignment, clear, opaque and see-through pixels, faded or not, and nothing written
// outside the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/PixelKernels.h"

namespace {

using platform::PixelKernel;

enum class Loop { Over, Fill, Turn };
// What the pixels drawn from are: all clear, all opaque, all see-through, or runs of each (so
// that some register-wide steps are wholly clear or wholly opaque and others not).
enum class Source { Clear, Opaque, SeeThrough, Mixed };

struct Case {
    Loop loop;
    Source source;
    uint32_t am;  // the weight of a blend; for a fill, the colour's alpha
};

uint32_t Premultiplied(std::mt19937& rng, uint32_t a) {
    uint32_t p = a << 24;
    for (int c = 0; c < 3; ++c) p |= static_cast<uint32_t>(rng() % (a + 1)) << (c * 8);
    return p;
}

// `n` premultiplied pixels of the kind `source`; a mixed row is made of runs of 1-12 pixels, a
// run of opaque ones often of one colour.
std::vector<uint32_t> Pixels(std::mt19937& rng, Source source, size_t n) {
    std::vector<uint32_t> out;
    while (out.size() < n) {
        Source kind = source;
        if (source == Source::Mixed) kind = static_cast<Source>(rng() % 3);
        const size_t run = source == Source::Mixed ? 1 + rng() % 12 : n;
        const uint32_t flat = Premultiplied(rng, 255);
        for (size_t i = 0; i < run && out.size() < n; ++i) {
            switch (kind) {
                case Source::Clear:
                    out.push_back(0);
                    break;
                case Source::Opaque:
                    out.push_back(rng() % 2 ? flat : Premultiplied(rng, 255));
                    break;
                default:
                    out.push_back(Premultiplied(rng, 1 + rng() % 254));
            }
        }
    }
    return out;
}

// A picture for the turning loop whose rows often repeat the one above, so that samples also
// fall wholly inside flat colour.
struct Picture {
    int w = 41, h = 29;
    ptrdiff_t pitch = 44;
    std::vector<uint32_t> pixels;
    Picture(std::mt19937& rng, Source source) : pixels(static_cast<size_t>(pitch * h), 0xDEADBEEFu) {
        for (int y = 0; y < h; ++y) {
            const std::vector<uint32_t> row = (y > 0 && rng() % 2) ? std::vector<uint32_t>(&pixels[(y - 1) * pitch], &pixels[(y - 1) * pitch + w])
                                                                   : Pixels(rng, source, static_cast<size_t>(w));
            std::copy(row.begin(), row.end(), pixels.begin() + y * pitch);
        }
    }
};

// A straight line of samples between two random places whose four neighbours all lie inside.
platform::TurnRun Line(std::mt19937& rng, const Picture& p, int n, uint32_t am) {
    auto place = [&](int size) { return static_cast<int64_t>(rng() % static_cast<uint32_t>((size - 1) * 65536 - 1)); };
    platform::TurnRun run;
    run.pixels = p.pixels.data();
    run.pitch = p.pitch;
    run.fx = place(p.w), run.fy = place(p.h);
    const int64_t toX = rng() % 5 == 0 ? run.fx : place(p.w), toY = rng() % 5 == 0 ? run.fy : place(p.h);
    run.stepX = n > 1 ? (toX - run.fx) / (n - 1) : 0;
    run.stepY = n > 1 ? (toY - run.fy) / (n - 1) : 0;
    run.n = n;
    run.am = am;
    return run;
}

// Runs the current kernel's loop on a copy of `target` with `at` pixels before the row and
// some after it.
std::vector<uint32_t> Draw(const Case& c, const std::vector<uint32_t>& source, const Picture& picture,
                           const platform::TurnRun& line, std::vector<uint32_t> target, int at, int n) {
    const platform::PixelLoops& loops = platform::Loops();
    switch (c.loop) {
        case Loop::Over:
            loops.overRun(source.data() + (at + 1) % 4, target.data() + at, n, c.am);
            break;
        case Loop::Fill:
            loops.fillRun(target.data() + at, n, source[0]);
            break;
        case Loop::Turn:
            loops.turnRun(line, target.data() + at);
            break;
    }
    return target;
}

class EveryKernel : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { before_ = platform::CurrentPixelKernel(); }
    void TearDown() override { platform::UsePixelKernel(before_); }
    PixelKernel before_ = PixelKernel::Plain;
};

TEST_P(EveryKernel, WritesThePlainKernelsBytes) {
    const Case c = GetParam();
    const std::vector<PixelKernel> kernels = platform::AvailablePixelKernels();
    std::mt19937 rng(static_cast<uint32_t>(c.loop) * 100 + static_cast<uint32_t>(c.source) * 10 + c.am);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 23, 31, 33, 64, 101, 257}) {
        for (int at : {0, 1, 3}) {
            std::vector<uint32_t> source = Pixels(rng, c.source, static_cast<size_t>(n) + 8);
            if (c.loop == Loop::Fill) source[0] = Premultiplied(rng, c.am);
            const Picture picture(rng, c.source);
            const platform::TurnRun line = Line(rng, picture, n, c.am);
            std::vector<uint32_t> target(static_cast<size_t>(n) + 16);
            for (uint32_t& p : target) p = static_cast<uint32_t>(rng());

            ASSERT_TRUE(platform::UsePixelKernel(PixelKernel::Plain));
            const std::vector<uint32_t> plain = Draw(c, source, picture, line, target, at, n);
            for (size_t i = 0; i < target.size(); ++i) {
                if (i < static_cast<size_t>(at) || i >= static_cast<size_t>(at + n)) {
                    ASSERT_EQ(plain[i], target[i]) << "the plain loop wrote outside its row at " << i;
                }
            }
            for (PixelKernel k : kernels) {
                ASSERT_TRUE(platform::UsePixelKernel(k));
                const std::vector<uint32_t> got = Draw(c, source, picture, line, target, at, n);
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_EQ(got[i], plain[i]) << platform::PixelKernelName(k) << ", " << n << " pixels from " << at
                                                << ": pixel " << static_cast<int>(i) - at;
            }
        }
    }
}

std::vector<Case> AllCases() {
    std::vector<Case> all;
    for (Loop loop : {Loop::Over, Loop::Turn})
        for (Source source : {Source::Clear, Source::Opaque, Source::SeeThrough, Source::Mixed})
            for (uint32_t am : {255u, 128u, 1u}) all.push_back({loop, source, am});
    for (uint32_t alpha : {254u, 128u, 1u}) all.push_back({Loop::Fill, Source::Opaque, alpha});
    return all;
}

std::string Named(const Case& c) {
    const char* loops[] = {"Over", "Fill", "Turn"};
    const char* sources[] = {"Clear", "Opaque", "SeeThrough", "Mixed"};
    std::string name = loops[static_cast<int>(c.loop)];
    if (c.loop == Loop::Fill) return name + "Alpha" + std::to_string(c.am);
    name += sources[static_cast<int>(c.source)];
    return c.am == 255 ? name : name + "Faded" + std::to_string(c.am);
}

void PrintTo(const Case& c, std::ostream* os) { *os << Named(c); }

INSTANTIATE_TEST_SUITE_P(Loops, EveryKernel, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& info) { return Named(info.param); });

// The bilinear weighing itself, for every weight and every pair of channel values: a picture of
// two rows of opaque pixels whose colour channels run through all 65536 pairs, sampled once
// down (the row above against the row below, at each of the 256 weights down and none across)
// and once across (a pixel against the one right of it, every weight across and none down).
// Opaque samples over anything are themselves, so the target shows the weighing alone.
TEST(TurnRun, WeighsEveryPairOfValuesAtEveryWeightAsThePlainLoopDoes) {
    constexpr int kPairs = 65536, kPixels = (kPairs + 2) / 3;
    std::vector<uint32_t> first(kPixels), second(kPixels);
    for (int i = 0; i < kPixels; ++i) {
        uint32_t a = 0xFF000000u, b = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int pair = (3 * i + c) % kPairs;
            a |= static_cast<uint32_t>(pair >> 8) << (c * 8), b |= static_cast<uint32_t>(pair & 255) << (c * 8);
        }
        first[static_cast<size_t>(i)] = a, second[static_cast<size_t>(i)] = b;
    }
    struct Way {
        const char* name;
        bool across;
    };
    const PixelKernel before = platform::CurrentPixelKernel();
    for (const Way way : {Way{"down", false}, Way{"across", true}}) {
        SCOPED_TRACE(way.name);
        // Down: the pairs one above the other, a sample a column. Across: side by side, a sample
        // every second column.
        const ptrdiff_t pitch = way.across ? 2 * kPixels + 2 : kPixels + 1;
        std::vector<uint32_t> pixels(static_cast<size_t>(2 * pitch), 0xFF000000u);
        for (int i = 0; i < kPixels; ++i) {
            if (way.across) {
                pixels[static_cast<size_t>(2 * i)] = first[static_cast<size_t>(i)];
                pixels[static_cast<size_t>(2 * i + 1)] = second[static_cast<size_t>(i)];
            } else {
                pixels[static_cast<size_t>(i)] = first[static_cast<size_t>(i)];
                pixels[static_cast<size_t>(pitch + i)] = second[static_cast<size_t>(i)];
            }
        }
        for (int t = 0; t < 256; ++t) {
            platform::TurnRun run;
            run.pixels = pixels.data();
            run.pitch = pitch;
            run.fx = way.across ? t << 8 : 0, run.fy = way.across ? 0 : t << 8;
            run.stepX = way.across ? 2 * 65536 : 65536;
            run.n = kPixels;
            std::vector<uint32_t> plain(kPixels, 0x12345678u);
            ASSERT_TRUE(platform::UsePixelKernel(PixelKernel::Plain));
            platform::Loops().turnRun(run, plain.data());
            for (PixelKernel k : platform::AvailablePixelKernels()) {
                std::vector<uint32_t> got(kPixels, 0x12345678u);
                ASSERT_TRUE(platform::UsePixelKernel(k));
                platform::Loops().turnRun(run, got.data());
                const auto differs = std::mismatch(got.begin(), got.end(), plain.begin());
                ASSERT_TRUE(differs.first == got.end()) << platform::PixelKernelName(k) << " at weight " << t << ", pixel "
                                                        << differs.first - got.begin() << ": " << std::hex << *differs.first
                                                        << " against " << *differs.second;
            }
        }
    }
    platform::UsePixelKernel(before);
}

}  // namespace
