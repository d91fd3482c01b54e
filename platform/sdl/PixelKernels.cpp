// The painter's loops in three widths. Sections: the arithmetic every width shares; plain C;
// SSE2 (four pixels a step); AVX2 (eight a step); choosing one.
//
// The arithmetic, the same in every width so that every width writes the same bytes:
// - t / 255 rounded is ((t + 128) + ((t + 128) >> 8)) >> 8, or (t + 128) * 257 >> 16, which is
//   the same for every t + 128 under 65536 (one multiply-high a lane instead of two shifts).
// - A premultiplied pixel s, weighed by am, over d: s' = s * am / 255 each channel (not when am
//   is 255), then s' + d * (255 - s'.alpha) / 255, at most 255.
// - A bilinear sample from its four neighbours, weighed in 1/256ths (tx, ty, from bits 8-15 of
//   its 16.16 place): down first, (top * (256 - ty) + bottom * ty + 128) >> 8, then across the
//   same way; each step rounded, so a flat colour stays exact. SSE2 does it as
//   ((a << 8) + (b - a) * t + 128) >> 8 in 16 bits, which wraps on the way but ends in range;
//   AVX2 as a + (((b - a) * t + 128) >> 8), the last part one rounded multiply-high (see Mix).
#include "platform/sdl/PixelKernels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/log.h"

#if defined(TANKFUL_SSE2) || defined(TANKFUL_AVX2)
#include <immintrin.h>
#endif

namespace platform {
namespace {

// ---- Plain C ------------------------------------------------------------------------------

inline uint32_t Div255(uint32_t t) {  // t / 255 rounded, for t up to 255 * 255
    t += 128;
    return (t + (t >> 8)) >> 8;
}

inline uint32_t OverPlain(uint32_t s, uint32_t d, uint32_t am) {
    uint32_t out[4];
    for (int c = 0; c < 4; ++c) {
        out[c] = (s >> (c * 8)) & 255;
        if (am != 255) out[c] = Div255(out[c] * am);
    }
    const uint32_t a = out[3];
    if (a == 0) return d;
    if (a < 255)
        for (int c = 0; c < 4; ++c) out[c] = std::min(255u, out[c] + Div255(((d >> (c * 8)) & 255) * (255 - a)));
    return (out[3] << 24) | (out[2] << 16) | (out[1] << 8) | out[0];
}

void OverRunPlain(const uint32_t* s, uint32_t* d, int n, uint32_t am) {
    for (int i = 0; i < n; ++i)
        if (s[i]) d[i] = OverPlain(s[i], d[i], am);
}

void FillRunPlain(uint32_t* d, int n, uint32_t p) {
    for (int i = 0; i < n; ++i) d[i] = OverPlain(p, d[i], 255);
}

inline const uint32_t* Neighbours(const TurnRun& r, int64_t fx, int64_t fy) {
    return r.pixels + static_cast<ptrdiff_t>(fy >> 16) * r.pitch + static_cast<ptrdiff_t>(fx >> 16);
}

void TurnRunPlain(const TurnRun& r, uint32_t* d) {
    int64_t fx = r.fx, fy = r.fy;
    for (int i = 0; i < r.n; ++i, fx += r.stepX, fy += r.stepY) {
        const uint32_t* r0 = Neighbours(r, fx, fy);
        const uint32_t p[4] = {r0[0], r0[1], r0[r.pitch], r0[r.pitch + 1]};
        if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
        const uint32_t tx = static_cast<uint32_t>(fx >> 8) & 255, ty = static_cast<uint32_t>(fy >> 8) & 255;
        uint32_t sample = 0;
        for (int c = 0; c < 4; ++c) {
            const int shift = c * 8;
            uint32_t left = (((p[0] >> shift) & 255) * (256 - ty) + ((p[2] >> shift) & 255) * ty + 128) >> 8;
            uint32_t right = (((p[1] >> shift) & 255) * (256 - ty) + ((p[3] >> shift) & 255) * ty + 128) >> 8;
            sample |= ((left * (256 - tx) + right * tx + 128) >> 8) << shift;
        }
        d[i] = OverPlain(sample, d[i], r.am);
    }
}

constexpr PixelLoops kPlain{OverRunPlain, FillRunPlain, TurnRunPlain};

// ---- SSE2 ---------------------------------------------------------------------------------

#ifdef TANKFUL_SSE2
// Div255 in every 16-bit lane.
inline __m128i Div255Lanes(__m128i t) { return _mm_mulhi_epu16(_mm_add_epi16(t, _mm_set1_epi16(128)), _mm_set1_epi16(257)); }

// Two premultiplied pixels in 16-bit lanes, weighed by `am`, over two others.
inline __m128i OverTwo(__m128i src, __m128i dst, uint32_t am) {
    if (am != 255) src = Div255Lanes(_mm_mullo_epi16(src, _mm_set1_epi16(static_cast<short>(am))));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);  // each pixel's alpha in its lanes
    return _mm_add_epi16(src, Div255Lanes(_mm_mullo_epi16(dst, _mm_sub_epi16(_mm_set1_epi16(255), a))));
}

// One premultiplied pixel in 16-bit lanes 0-3, weighed by `am`, over the pixel `d`.
inline uint32_t OverLanes(__m128i v, uint32_t d, uint32_t am) {
    if (am != 255) v = Div255Lanes(_mm_mullo_epi16(v, _mm_set1_epi16(static_cast<short>(am))));
    const int a = _mm_extract_epi16(v, 3);
    if (a == 0) return d;
    if (a < 255) {
        __m128i under = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), _mm_setzero_si128());
        v = _mm_add_epi16(v, Div255Lanes(_mm_mullo_epi16(under, _mm_set1_epi16(static_cast<short>(255 - a)))));
    }
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

// Four premultiplied pixels over four others, weighed by `am`.
inline __m128i OverFour(__m128i src, __m128i dst, uint32_t am) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = OverTwo(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), am);
    const __m128i hi = OverTwo(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), am);
    return _mm_packus_epi16(lo, hi);
}

// One to three pixels in a register's first lanes (the rest clear), and back.
inline __m128i LoadFew(const uint32_t* p, int n) {
    if (n == 1) return _mm_cvtsi32_si128(static_cast<int>(p[0]));
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return n == 2 ? two : _mm_unpacklo_epi64(two, _mm_cvtsi32_si128(static_cast<int>(p[2])));
}
inline void StoreFew(uint32_t* p, __m128i v, int n) {
    if (n == 1) {
        p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n == 3) p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
}

// A run's last pixels that do not fill a step are done as the step that ends with the run,
// worked out from the target as it was before the run: it writes the same values again over the
// pixels it shares with the step before.
void OverRunSse2(const uint32_t* s, uint32_t* d, int n, uint32_t am) {
    if (n < 4) {
        if (n > 0) StoreFew(d, OverFour(LoadFew(s, n), LoadFew(d, n), am), n);
        return;
    }
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i lastSrc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 4));
    const __m128i lastDst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 4));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;  // all clear
        if (am == 255 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, opaque), opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);  // all opaque: as they are
            continue;
        }
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), OverFour(src, dst, am));
    }
    if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), OverFour(lastSrc, lastDst, am));
}

void FillRunSse2(uint32_t* d, int n, uint32_t p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(p)), zero);  // two pixels
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - (p >> 24)));
    auto over = [&](__m128i under) { return _mm_add_epi16(colour, Div255Lanes(_mm_mullo_epi16(under, keep))); };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = over(_mm_unpacklo_epi8(under, zero)), hi = over(_mm_unpackhi_epi8(under, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) d[i] = OverLanes(colour, d[i], 255);
}

// Bilinear weights by the 1/256th a sample lies past its top-left neighbour, ready in lanes:
// down[t] and up[t] weigh the rows below and above (t and 256 - t in every lane), across[t] the
// left neighbour's channels (lanes 0-3: 256 - t) and the right one's (lanes 4-7: t).
struct Weights {
    __m128i up[256], down[256], across[256];
    Weights() {
        for (int t = 0; t < 256; ++t) {
            up[t] = _mm_set1_epi16(static_cast<short>(256 - t));
            down[t] = _mm_set1_epi16(static_cast<short>(t));
            across[t] = _mm_unpacklo_epi64(up[t], down[t]);
        }
    }
};
const Weights& TurnWeights() {
    static const Weights w;
    return w;
}

// Four samples from (fx, fy) on over the four pixels at `under`, or nothing when all their
// neighbours are clear: two samples a register from the rows above and below, down then across.
__attribute__((always_inline)) inline bool TurnFour(const TurnRun& r, int64_t fx, int64_t fy, const uint32_t* under,
                                                    __m128i& out) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const Weights& wt = TurnWeights();
    __m128i top[4], bottom[4];
    uint32_t tx[4], ty[4];
    for (int k = 0; k < 4; ++k, fx += r.stepX, fy += r.stepY) {
        const uint32_t* r0 = Neighbours(r, fx, fy);
        top[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
        bottom[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + r.pitch));
        tx[k] = static_cast<uint32_t>(fx >> 8) & 255, ty[k] = static_cast<uint32_t>(fy >> 8) & 255;
    }
    const __m128i t01 = _mm_unpacklo_epi64(top[0], top[1]), t23 = _mm_unpacklo_epi64(top[2], top[3]);
    const __m128i b01 = _mm_unpacklo_epi64(bottom[0], bottom[1]), b23 = _mm_unpacklo_epi64(bottom[2], bottom[3]);
    const __m128i any = _mm_or_si128(_mm_or_si128(t01, t23), _mm_or_si128(b01, b23));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) return false;
    auto sample = [&](__m128i t, __m128i b, int k) {  // one sample's neighbours in 16-bit lanes
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, wt.up[ty[k]]), _mm_mullo_epi16(b, wt.down[ty[k]]));
        v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
        return _mm_mullo_epi16(v, wt.across[tx[k]]);
    };
    auto pair = [&](__m128i t, __m128i b, int k) {  // samples k and k + 1 in lanes 0-3 and 4-7
        const __m128i first = sample(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), k);
        const __m128i second = sample(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), k + 1);
        const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
    const __m128i lo = OverTwo(pair(t01, b01, 0), _mm_unpacklo_epi8(below, zero), r.am);
    const __m128i hi = OverTwo(pair(t23, b23, 2), _mm_unpackhi_epi8(below, zero), r.am);
    out = _mm_packus_epi16(lo, hi);
    return true;
}

// One sample over the pixel `d`.
inline uint32_t TurnOne(const TurnRun& r, int64_t fx, int64_t fy, uint32_t d) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const Weights& wt = TurnWeights();
    const uint32_t* r0 = Neighbours(r, fx, fy);
    __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0));
    __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + r.pitch));
    const int64_t above = _mm_cvtsi128_si64(top);
    if ((above | _mm_cvtsi128_si64(bottom)) == 0) return d;  // all clear
    // Inside a flat opaque colour (most of a drawn picture): that colour.
    if (r.am == 255 && _mm_cvtsi128_si64(_mm_cmpeq_epi32(top, bottom)) == -1 &&
        static_cast<uint32_t>(above) == static_cast<uint32_t>(above >> 32) && (above >> 24 & 255) == 255)
        return static_cast<uint32_t>(above);
    const uint32_t tx = static_cast<uint32_t>(fx >> 8) & 255, ty = static_cast<uint32_t>(fy >> 8) & 255;
    top = _mm_unpacklo_epi8(top, zero);  // left neighbour in lanes 0-3, right in 4-7
    bottom = _mm_unpacklo_epi8(bottom, zero);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, wt.up[ty]), _mm_mullo_epi16(bottom, wt.down[ty]));
    v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    v = _mm_mullo_epi16(v, wt.across[tx]);
    const __m128i s = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), half), 8);
    return OverLanes(s, d, r.am);
}

// Four samples a step; the last few as the step that ends with the run (see OverRunSse2).
void TurnRunSse2(const TurnRun& r, uint32_t* d) {
    if (r.n < 4) {
        for (int i = 0; i < r.n; ++i) d[i] = TurnOne(r, r.fx + r.stepX * i, r.fy + r.stepY * i, d[i]);
        return;
    }
    const int last = r.n - 4;
    uint32_t lastUnder[4];
    std::memcpy(lastUnder, d + last, sizeof lastUnder);
    int64_t fx = r.fx, fy = r.fy;
    int i = 0;
    __m128i out;
    for (; i + 4 <= r.n; i += 4, fx += 4 * r.stepX, fy += 4 * r.stepY)
        if (TurnFour(r, fx, fy, d + i, out)) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    if (i < r.n && TurnFour(r, r.fx + r.stepX * last, r.fy + r.stepY * last, lastUnder, out))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + last), out);
}

constexpr PixelLoops kSse2{OverRunSse2, FillRunSse2, TurnRunSse2};
#endif

// ---- AVX2 ---------------------------------------------------------------------------------

#ifdef TANKFUL_AVX2
#define TANKFUL_WIDE __attribute__((target("avx2")))

TANKFUL_WIDE inline __m256i Div255Wide(__m256i t) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Four premultiplied pixels in 16-bit lanes (two a half), weighed by `am`, over four others.
TANKFUL_WIDE inline __m256i OverWide(__m256i src, __m256i dst, uint32_t am) {
    if (am != 255) src = Div255Wide(_mm256_mullo_epi16(src, _mm256_set1_epi16(static_cast<short>(am))));
    // Each pixel's alpha (lane 3 or 7 of a half) into its four lanes.
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15,  //
                                            6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i a = _mm256_shuffle_epi8(src, alphas);
    return _mm256_add_epi16(src, Div255Wide(_mm256_mullo_epi16(dst, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// Eight premultiplied pixels over eight others, weighed by `am`. Unpacking and packing go by
// 128-bit halves alike, so the pixels come back in order.
TANKFUL_WIDE inline __m256i OverEight(__m256i src, __m256i dst, uint32_t am) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = OverWide(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), am);
    const __m256i hi = OverWide(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), am);
    return _mm256_packus_epi16(lo, hi);
}

// Eight a step, the last few as the step that ends with the run (see OverRunSse2).
TANKFUL_WIDE void OverRunAvx2(const uint32_t* s, uint32_t* d, int n, uint32_t am) {
    if (n < 8) {
        OverRunSse2(s, d, n, am);
        return;
    }
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i lastSrc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8));
    const __m256i lastDst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        if (_mm256_testz_si256(src, src)) continue;  // all clear
        if (am == 255 && _mm256_testc_si256(src, opaque)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);  // all opaque: as they are
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), OverEight(src, dst, am));
    }
    if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), OverEight(lastSrc, lastDst, am));
}

TANKFUL_WIDE void FillRunAvx2(uint32_t* d, int n, uint32_t p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(p)), zero);
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - (p >> 24)));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo = _mm256_add_epi16(colour, Div255Wide(_mm256_mullo_epi16(_mm256_unpacklo_epi8(under, zero), keep)));
        const __m256i hi = _mm256_add_epi16(colour, Div255Wide(_mm256_mullo_epi16(_mm256_unpackhi_epi8(under, zero), keep)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    if (i < n) FillRunSse2(d + i, n - i, p);
}

#define TANKFUL_INDEX_MEMORY 1
// Two samples' neighbour pairs (64 bits each) in the low and the high half of a register.
TANKFUL_WIDE inline __m256i Pairs(const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* e) {
    const __m128i lo = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a))),
                                                     reinterpret_cast<const double*>(b)));
    const __m128i hi = _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c))),
                                                     reinterpret_cast<const double*>(e)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Bytes 0-1 of a sample's 32-bit lane hold its weight (see Weighed): spread into 16-bit lanes,
// sample j of each half into lanes 0-3 and sample k into lanes 4-7.
TANKFUL_WIDE inline __m256i Spread(int j, int k) {
    const char b = static_cast<char>(4 * j), b1 = static_cast<char>(4 * j + 1);
    const char c = static_cast<char>(4 * k), c1 = static_cast<char>(4 * k + 1);
    return _mm256_setr_epi8(b, b1, b, b1, b, b1, b, b1, c, c1, c, c1, c, c1, c, c1,  //
                            b, b1, b, b1, b, b1, b, b1, c, c1, c, c1, c, c1, c, c1);
}

// Each of eight samples' weight t (bits 8-15 of its place, whose low 32 bits `f` holds) as
// t * 128 in the low 16 bits of its lane: what Mix multiplies by.
TANKFUL_WIDE inline __m256i Weighed(__m256i f) { return _mm256_srli_epi32(_mm256_and_si256(f, _mm256_set1_epi32(0xFF00)), 1); }

// a and b weighed 256 - t and t, rounded, in every 16-bit lane, `w` holding t * 128:
// (a * (256 - t) + b * t + 128) >> 8 is a + (((b - a) * t + 128) >> 8), and that last part is
// exactly the rounded high multiply of b - a by t * 128, ((b - a) * t * 128 + 2^14) >> 15.
TANKFUL_WIDE inline __m256i Mix(__m256i a, __m256i b, __m256i w) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w));
}

// The neighbours on one `side` of two samples a half (picked out of their pairs and spread into
// 16-bit lanes) in the row above against those in the row below.
TANKFUL_WIDE inline __m256i Down(__m256i top, __m256i bottom, __m256i side, __m256i w) {
    return Mix(_mm256_shuffle_epi8(top, side), _mm256_shuffle_epi8(bottom, side), w);
}

// Eight samples at the places whose low 32 bits `x` and `y` hold (each under 2^31, and so their
// neighbours' offsets from `pixels`), over the eight pixels `under` (all eight, or those `mask`
// picks when `masked`). The neighbours come a pair (left and right) at a time into registers
// holding samples {0, 1 | 4, 5} and {2, 3 | 6, 7}, the order in which unpacking by halves and
// packing back leave the eight results in place. Every step is worked out alike: a wholly clear
// one leaves the pixels under as they were and a wholly opaque one covers them, and in a tank
// either is cheaper done than guessed at (skipping them measured slower: branches the processor
// guesses wrong at every fish's edge).
TANKFUL_WIDE inline __m256i TurnEight(const uint32_t* pixels, ptrdiff_t pitch, __m256i vpitch, __m256i x, __m256i y,
                                      const uint32_t* under, bool masked, __m256i mask, uint32_t am) {
    const __m256i zero = _mm256_setzero_si256();
    constexpr char z = static_cast<char>(0x80);
    alignas(32) uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(y, 16), vpitch), _mm256_srli_epi32(x, 16)));
    const uint32_t* p = pixels;
    // The picture's lines four rows below these samples' top neighbours, which the target's next
    // rows will sample (a row down the target is about a row down the picture), asked for now so
    // that they come in while this row and the next are drawn: a tank's pictures do not all stay
    // in the cache. Only an address for the processor: past the picture's end it is harmless.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(4 * pitch) * sizeof(uint32_t);
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + at[0] * sizeof(uint32_t)));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + (at[7] + 1) * sizeof(uint32_t)));
    const __m256i top01 = Pairs(p + at[0], p + at[1], p + at[4], p + at[5]), top23 = Pairs(p + at[2], p + at[3], p + at[6], p + at[7]);
    p += pitch;
    const __m256i bottom01 = Pairs(p + at[0], p + at[1], p + at[4], p + at[5]);
    const __m256i bottom23 = Pairs(p + at[2], p + at[3], p + at[6], p + at[7]);
    // Down, the left neighbours of two samples a half apart from their right ones, then across.
    const __m256i left = _mm256_setr_epi8(0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z,  //
                                          0, z, 1, z, 2, z, 3, z, 8, z, 9, z, 10, z, 11, z);
    const __m256i right = _mm256_setr_epi8(4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z,  //
                                           4, z, 5, z, 6, z, 7, z, 12, z, 13, z, 14, z, 15, z);
    const __m256i wy = Weighed(y), wx = Weighed(x);
    const __m256i wy01 = _mm256_shuffle_epi8(wy, Spread(0, 1)), wy23 = _mm256_shuffle_epi8(wy, Spread(2, 3));
    const __m256i v01 = Mix(Down(top01, bottom01, left, wy01), Down(top01, bottom01, right, wy01), _mm256_shuffle_epi8(wx, Spread(0, 1)));
    const __m256i v23 = Mix(Down(top23, bottom23, left, wy23), Down(top23, bottom23, right, wy23), _mm256_shuffle_epi8(wx, Spread(2, 3)));
    const __m256i below = masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(under), mask)
                                 : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under));
    const __m256i lo = OverWide(v01, _mm256_unpacklo_epi8(below, zero), am);
    const __m256i hi = OverWide(v23, _mm256_unpackhi_epi8(below, zero), am);
    return _mm256_packus_epi16(lo, hi);
}

// Eight samples a step; the last one to seven (or a run of four to seven) as a step whose lanes
// past the run repeat its last sample and are neither read from the target nor written; a run of
// up to three a sample at a time.
TANKFUL_WIDE void TurnRunAvx2(const TurnRun& r, uint32_t* d) {
    const int n = r.n;
    if (n < 4) {
        for (int i = 0; i < n; ++i) d[i] = TurnOne(r, r.fx + r.stepX * i, r.fy + r.stepY * i, d[i]);
        return;
    }
    // The places in 32-bit lanes: fine while every place and neighbour offset is under 2^31,
    // which any picture of fewer pixels than that gives; anything else goes the long way.
    constexpr int64_t kLanes = int64_t{1} << 31;
    const int64_t endX = r.fx + r.stepX * (n - 1), endY = r.fy + r.stepY * (n - 1);
    const int64_t farX = std::max(r.fx, endX), farY = std::max(r.fy, endY);
    if (std::min(r.fx, endX) < 0 || std::min(r.fy, endY) < 0 || farX >= kLanes || farY >= kLanes || r.pitch <= 0 ||
        r.pitch >= kLanes || (farY >> 16) * r.pitch + (farX >> 16) + r.pitch + 1 >= kLanes) {
        TurnRunSse2(r, d);
        return;
    }
    const uint32_t* const pixels = r.pixels;
    const ptrdiff_t pitch = r.pitch;
    const uint32_t am = r.am;
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepX = _mm256_set1_epi32(static_cast<int>(r.stepX)), stepY = _mm256_set1_epi32(static_cast<int>(r.stepY));
    const __m256i vpitch = _mm256_set1_epi32(static_cast<int>(r.pitch)), all = _mm256_set1_epi32(-1);
    int i = 0;
    if (n >= 8) {
        __m256i x = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.fx)), _mm256_mullo_epi32(iota, stepX));
        __m256i y = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.fy)), _mm256_mullo_epi32(iota, stepY));
        const __m256i stepX8 = _mm256_slli_epi32(stepX, 3), stepY8 = _mm256_slli_epi32(stepY, 3);
        for (; i + 8 <= n; i += 8) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), TurnEight(pixels, pitch, vpitch, x, y, d + i, false, all, am));
            x = _mm256_add_epi32(x, stepX8), y = _mm256_add_epi32(y, stepY8);
        }
        if (i == n) return;
    }
    const __m256i lanes = _mm256_min_epi32(iota, _mm256_set1_epi32(n - i - 1));
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), iota);
    const __m256i x = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.fx + r.stepX * i)), _mm256_mullo_epi32(lanes, stepX));
    const __m256i y = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(r.fy + r.stepY * i)), _mm256_mullo_epi32(lanes, stepY));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + i), mask, TurnEight(pixels, pitch, vpitch, x, y, d + i, true, mask, am));
}

constexpr PixelLoops kAvx2{OverRunAvx2, FillRunAvx2, TurnRunAvx2};

bool HasAvx2() {
    __builtin_cpu_init();  // this may run before the runtime's own checks are set up
    return __builtin_cpu_supports("avx2") != 0;
}
#endif

// ---- Choosing -----------------------------------------------------------------------------

const PixelLoops* LoopsOf(PixelKernel k) {
    switch (k) {
        case PixelKernel::Plain:
            return &kPlain;
        case PixelKernel::Sse2:
#ifdef TANKFUL_SSE2
            return &kSse2;
#else
            return nullptr;
#endif
        case PixelKernel::Avx2:
#ifdef TANKFUL_AVX2
            return HasAvx2() ? &kAvx2 : nullptr;
#else
            return nullptr;
#endif
    }
    return nullptr;
}

std::atomic<const PixelLoops*> current{nullptr};
std::atomic<PixelKernel> currentKernel{PixelKernel::Plain};

void Choose() {
    const std::vector<PixelKernel> available = AvailablePixelKernels();
    PixelKernel k = available.back();
    if (const std::string asked = engine::Setting("TANKFUL_PIXEL_KERNEL"); !asked.empty()) {
        const auto it = std::find_if(available.begin(), available.end(), [&](PixelKernel a) { return PixelKernelName(a) == asked; });
        if (it != available.end())
            k = *it;
        else
            engine::Log::Line(std::string("TANKFUL_PIXEL_KERNEL=") + asked + " is not a kernel this machine runs; drawing with " +
                              PixelKernelName(k));
    }
    UsePixelKernel(k);
}

}  // namespace

const char* PixelKernelName(PixelKernel k) {
    switch (k) {
        case PixelKernel::Plain:
            return "plain";
        case PixelKernel::Sse2:
            return "sse2";
        case PixelKernel::Avx2:
            return "avx2";
    }
    return "?";
}

std::vector<PixelKernel> AvailablePixelKernels() {
    std::vector<PixelKernel> all;
    for (PixelKernel k : {PixelKernel::Plain, PixelKernel::Sse2, PixelKernel::Avx2})
        if (LoopsOf(k)) all.push_back(k);
    return all;
}

PixelKernel CurrentPixelKernel() {
    if (!current.load(std::memory_order_acquire)) Choose();
    return currentKernel.load(std::memory_order_relaxed);
}

bool UsePixelKernel(PixelKernel k) {
    const PixelLoops* loops = LoopsOf(k);
    if (!loops) return false;
    currentKernel.store(k, std::memory_order_relaxed);
    current.store(loops, std::memory_order_release);
    return true;
}

const PixelLoops& Loops() {
    const PixelLoops* loops = current.load(std::memory_order_acquire);
    if (!loops) {
        Choose();
        loops = current.load(std::memory_order_acquire);
    }
    return *loops;
}

}  // namespace platform
