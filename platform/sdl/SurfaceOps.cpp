#include "platform/sdl/SurfaceOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/sdl/PixelKernels.h"

#ifdef TANKFUL_SSE2
#include <immintrin.h>
#endif

namespace platform {
namespace {
inline uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}
inline const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
}
inline uint32_t Div255(uint32_t t) {  // t / 255 rounded, for t up to 255 * 255
    t += 128;
    return (t + (t >> 8)) >> 8;
}
// A straight-alpha ARGB pixel with its colour multiplied by its alpha.
inline uint32_t Premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a ? p : 0u;
    return (a << 24) | (Div255(((p >> 16) & 255) * a) << 16) | (Div255(((p >> 8) & 255) * a) << 8) | Div255((p & 255) * a);
}
}  // namespace

SDL_Surface* ToArgb(SDL_Surface* s) {
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
}

void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
    if (x0 >= x1 || y0 >= y1) return;
    SDL_LockSurface(src);
    SDL_LockSurface(dst);
    for (int yy = y0; yy < y1; ++yy) {
        const uint32_t* s = Row(src, yy - y) + (x0 - x);
        uint32_t* d = Row(dst, yy) + x0;
        for (int xx = x0; xx < x1; ++xx, ++s, ++d) {
            uint32_t sp = *s;
            uint32_t sa = sp >> 24;
            if (sa == 0) continue;
            uint32_t dp = *d;
            uint32_t da = dp >> 24;
            if (sa == 255 || da == 0) {
                *d = sp;
                continue;
            }
            // out = src + dst * (1 - srcA), in straight alpha.
            float fa = sa / 255.0f, fd = da / 255.0f * (1 - fa);
            float oa = fa + fd;
            auto ch = [&](int shift) {
                float v = (((sp >> shift) & 255) * fa + ((dp >> shift) & 255) * fd) / oa;
                return static_cast<uint32_t>(v + 0.5f) & 255;
            };
            *d = (static_cast<uint32_t>(oa * 255 + 0.5f) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
        }
    }
    SDL_UnlockSurface(dst);
    SDL_UnlockSurface(src);
}

void Whiten(SDL_Surface* s) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        uint32_t* p = Row(s, y);
        for (int x = 0; x < s->w; ++x) p[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(s);
}

void ApplyMask(const SDL_Surface* from, SDL_Surface* to, const uint8_t* mask, int cols, int rows,
               const SDL_Rect& area) {
    int w = std::min(from->w, to->w), h = std::min(from->h, to->h);
    int x0 = std::max(0, area.x), y0 = std::max(0, area.y);
    int x1 = std::min(w, area.x + area.w), y1 = std::min(h, area.y + area.h);
    if (x0 >= x1 || y0 >= y1) return;
    if (!mask || cols <= 0 || rows <= 0) {
        for (int y = y0; y < y1; ++y)
            std::memcpy(Row(to, y) + x0, Row(from, y) + x0, static_cast<size_t>(x1 - x0) * 4);
        return;
    }
    auto cell = [&](int c, int r) {
        c = std::clamp(c, 0, cols - 1);
        r = std::clamp(r, 0, rows - 1);
        return static_cast<float>(mask[r * cols + c]);
    };
    for (int y = y0; y < y1; ++y) {
        // Cell centres sit at (i + 0.5) / cols of the picture.
        float fy = (y + 0.5f) / h * rows - 0.5f;
        int r0 = static_cast<int>(std::floor(fy));
        float ty = fy - r0;
        const uint32_t* s = Row(from, y);
        uint32_t* d = Row(to, y);
        for (int x = x0; x < x1; ++x) {
            float fx = (x + 0.5f) / w * cols - 0.5f;
            int c0 = static_cast<int>(std::floor(fx));
            float tx = fx - c0;
            float m = (cell(c0, r0) * (1 - tx) + cell(c0 + 1, r0) * tx) * (1 - ty) +
                      (cell(c0, r0 + 1) * (1 - tx) + cell(c0 + 1, r0 + 1) * tx) * ty;
            uint32_t p = s[x];
            uint32_t a = static_cast<uint32_t>((p >> 24) * m / 255.0f + 0.5f);
            d[x] = (std::min(a, 255u) << 24) | (p & 0x00FFFFFFu);
        }
    }
}

SDL_Surface* StretchTo(SDL_Surface* s, int w, int h) {
    if (!s || (s->w == w && s->h == h)) return s;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_FreeSurface(s);
    return out;
}

TurnedBox Turned(const SDL_Surface* s, double degrees, SDL_FPoint pivot) { return Turned(s->w, s->h, degrees, pivot); }

TurnedBox Turned(int w, int h, double degrees, SDL_FPoint pivot) {
    double rad = degrees * 3.14159265358979323846 / 180.0;
    double ca = std::cos(rad), sa = std::sin(rad);
    // Bounding box of the turned corners, relative to the pivot.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (double cx : {0.0, static_cast<double>(w)})
        for (double cy : {0.0, static_cast<double>(h)}) {
            double dx = cx - pivot.x, dy = cy - pivot.y;
            double rx = dx * ca - dy * sa, ry = dx * sa + dy * ca;
            minX = std::min(minX, rx), maxX = std::max(maxX, rx);
            minY = std::min(minY, ry), maxY = std::max(maxY, ry);
        }
    TurnedBox box;
    box.w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(maxX - minX))));
    box.h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(maxY - minY))));
    box.pivot = {static_cast<float>(-minX), static_cast<float>(-minY)};
    return box;
}

SDL_Surface* Rotate(const SDL_Surface* s, double degrees, SDL_FPoint pivot, SDL_FPoint& pivotOut) {
    TurnedBox box = Turned(s, degrees, pivot);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    pivotOut = box.pivot;
    RotateInto(s, degrees, pivot, box, static_cast<uint32_t*>(out->pixels), out->pitch);
    return out;
}

void RotateInto(const SDL_Surface* s, double degrees, SDL_FPoint pivot, const TurnedBox& box, uint32_t* pixels,
                int pitch, double squeeze) {
    const double unsqueeze = 1.0 / squeeze;
    double rad = degrees * 3.14159265358979323846 / 180.0;
    double ca = std::cos(rad), sa = std::sin(rad);
    const int ow = box.w, oh = box.h;
    const SDL_FPoint pivotOut = box.pivot;
    const int sw = s->w, sh = s->h;
    // Each output pixel's centre goes back into the source by the inverse turn, which is linear
    // along a row: the source point starts at (sx, sy) and steps by (ca, -sa) per pixel. Steps
    // run in 16.16 fixed point; the four neighbours are weighed in 1/256ths each way and mixed
    // by their alpha, so clear pixels lend no colour to an edge.
    constexpr double kOne = 65536.0;
    const int64_t stepX = std::llround(ca * unsqueeze * kOne), stepY = std::llround(-sa * kOne);
    auto tap = [s, sw, sh](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= sw || y >= sh) ? 0u : Row(s, y)[x];
    };
    for (int y = 0; y < oh; ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        double dx0 = 0.5 - pivotOut.x, dy = y + 0.5 - pivotOut.y;
        double sx0 = (dx0 * ca + dy * sa + pivot.x) * unsqueeze - 0.5, sy0 = -dx0 * sa + dy * ca + pivot.y - 0.5;
        // Offset by 2 so floor is a shift for points down to -2 (a source x of -1 still touches
        // column 0 by its right neighbour).
        int64_t fx = std::llround((sx0 + 2) * kOne), fy = std::llround((sy0 + 2) * kOne);
        for (int x = 0; x < ow; ++x, fx += stepX, fy += stepY) {
            d[x] = 0;  // clear unless the picture reaches it
            if (fx < 0 || fy < 0) continue;  // further out than any neighbour reaches
            int x0 = static_cast<int>(fx >> 16) - 2, y0 = static_cast<int>(fy >> 16) - 2;
            if (x0 < -1 || y0 < -1 || x0 >= sw || y0 >= sh) continue;
            uint32_t tx = static_cast<uint32_t>(fx >> 8) & 255, ty = static_cast<uint32_t>(fy >> 8) & 255;
            uint32_t p[4];
            if (x0 >= 0 && y0 >= 0 && x0 + 1 < sw && y0 + 1 < sh) {
                const uint32_t* r0 = Row(s, y0) + x0;
                const uint32_t* r1 = Row(s, y0 + 1) + x0;
                p[0] = r0[0], p[1] = r0[1], p[2] = r1[0], p[3] = r1[1];
            } else {
                p[0] = tap(x0, y0), p[1] = tap(x0 + 1, y0), p[2] = tap(x0, y0 + 1), p[3] = tap(x0 + 1, y0 + 1);
            }
            if ((p[0] | p[1] | p[2] | p[3]) >> 24 == 0) continue;
            // Weights in 1/65536ths, summing to exactly one (so a flat colour stays exact); even
            // the largest colour sum, 255 * 255 * 65536, fits in 32 bits.
            const uint32_t w[4] = {(256 - tx) * (256 - ty), tx * (256 - ty), (256 - tx) * ty, tx * ty};
            if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 255) {
                // Inside the picture: all four opaque, a plain weighted mean.
                uint32_t r = 32768, g = 32768, b = 32768;
                for (int i = 0; i < 4; ++i) {
                    r += ((p[i] >> 16) & 255) * w[i];
                    g += ((p[i] >> 8) & 255) * w[i];
                    b += (p[i] & 255) * w[i];
                }
                d[x] = 0xFF000000u | ((r >> 16) << 16) | ((g >> 16) << 8) | (b >> 16);
                continue;
            }
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; ++i) {
                uint32_t pa = (p[i] >> 24) * w[i];
                a += pa;
                r += ((p[i] >> 16) & 255) * (pa >> 8);
                g += ((p[i] >> 8) & 255) * (pa >> 8);
                b += (p[i] & 255) * (pa >> 8);
            }
            if (a < 32768) continue;  // less than half a level of cover
            const float inv = 256.0f / static_cast<float>(a);
            auto ch = [inv](uint32_t v) { return std::min(255u, static_cast<uint32_t>(static_cast<float>(v) * inv + 0.5f)); };
            uint32_t oa = std::min(255u, (a + 32768) >> 16);
            d[x] = (oa << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
        }
    }
}

constexpr double kCos1 = 0.9238795325112867, kSin1 = 0.3826834323650898, kHalf = 0.7071067811865476;
const double kOutlineDirections[TurnPicture::kOutlineSides][2] = {
    {1, 0},   {kCos1, kSin1},   {kHalf, kHalf},   {kSin1, kCos1},   {0, 1},  {-kSin1, kCos1},  {-kHalf, kHalf},  {-kCos1, kSin1},
    {-1, 0},  {-kCos1, -kSin1}, {-kHalf, -kHalf}, {-kSin1, -kCos1}, {0, -1}, {kSin1, -kCos1},  {kHalf, -kHalf},  {kCos1, -kSin1}};

TurnPicture MakeTurnPicture(const SDL_Surface* s) {
    TurnPicture t;
    t.w = s->w, t.h = s->h;
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    constexpr int kSides = TurnPicture::kOutlineSides;
    double outline[kSides];
    for (double& o : outline) o = -1e30;
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* from = Row(s, y);
        int x0 = 0, x1 = s->w - 1;
        while (x0 <= x1 && from[x0] >> 24 == 0) ++x0;
        if (x0 > x1) continue;
        while (from[x1] >> 24 == 0) --x1;
        minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y), maxY = y;
        // A row's farthest pixel any way is one of its two ends.
        for (int k = 0; k < kSides; ++k) {
            const double nx = kOutlineDirections[k][0], ny = kOutlineDirections[k][1];
            outline[k] = std::max({outline[k], nx * x0 + ny * y, nx * x1 + ny * y});
        }
    }
    // A fish's tail is drawn on the whole fish's canvas: only its own pixels are kept.
    if (maxX >= 0) {
        t.drawn = {minX, minY, maxX - minX + 1, maxY - minY + 1};
        // Into the kept pixels, whose first is the picture's (drawn.x - 1, drawn.y - 1).
        for (int k = 0; k < kSides; ++k) {
            const double o = outline[k] + kOutlineDirections[k][0] * (1 - minX) + kOutlineDirections[k][1] * (1 - minY);
            t.outline[k] = static_cast<float>(o);
            if (t.outline[k] < o) t.outline[k] = std::nextafter(t.outline[k], HUGE_VALF);
        }
    }
    t.pixels = SDL_CreateRGBSurfaceWithFormat(0, t.drawn.w + 2, t.drawn.h + 2, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t.pixels) return t;
    SDL_Surface* out = t.pixels;  // SDL makes it clear
    t.data = static_cast<const uint32_t*>(out->pixels), t.pitch = out->pitch / 4;
    for (int y = 0; y < t.drawn.h; ++y) {
        const uint32_t* from = Row(s, t.drawn.y + y) + t.drawn.x;
        uint32_t* to = Row(out, y + 1) + 1;
        for (int x = 0; x < t.drawn.w; ++x)
            if (from[x] >> 24) to[x] = Premultiply(from[x]);
    }
    return t;
}

namespace {
// Rounded half away from zero, as std::llround, without a call.
inline int64_t Round64(double v) { return static_cast<int64_t>(v >= 0 ? v + 0.5 : v - 0.5); }
// Up and down to a whole number, for values well inside int's range.
inline int Ceil(double v) {
    int i = static_cast<int>(v);
    return i + (static_cast<double>(i) < v);
}
inline int Floor(double v) {
    int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v);
}

// Narrows [from, to] to the x where lo <= f0 + x * step < hi (an interval, as f is linear):
// estimated in floating point (`inverse` is 1 / step), then put right by the exact test, a step
// or two at most.
void KeepWhere(int64_t f0, int64_t step, double inverse, int64_t lo, int64_t hi, int& from, int& to) {
    if (from > to) return;
    auto inside = [&](int x) {
        int64_t f = f0 + step * x;
        return f >= lo && f < hi;
    };
    if (step == 0) {
        if (!inside(from)) to = from - 1;
        return;
    }
    double a = static_cast<double>(lo - f0) * inverse;
    double b = static_cast<double>(hi - 1 - f0) * inverse;
    if (step < 0) std::swap(a, b);
    // Widened by one against rounding, then narrowed.
    int na = Ceil(std::clamp(a, from - 1.0, to + 1.0)) - 1;
    int nb = Floor(std::clamp(b, from - 1.0, to + 1.0)) + 1;
    na = std::max(na, from), nb = std::min(nb, to);
    while (na <= nb && !inside(na)) ++na;
    while (nb >= na && !inside(nb)) --nb;
    if (na > nb) {
        to = from - 1;
        return;
    }
    while (na > from && inside(na - 1)) --na;
    while (nb < to && inside(nb + 1)) ++nb;
    from = na, to = nb;
}

// The bound max(e[j] - f[j] * r) of rows r from `first` to `last`, as the lines that give it in
// turn, each to the last row it does (within rounding: any one of the lines bounds every row,
// only less tightly). Returns how many, at least 1 and at most n.
int Envelope(const double* e, const double* f, int n, int first, int last, TurnPlan::Side* out) {
    if (n == 0) {
        out[0] = {-1e300, 0, last};
        return 1;
    }
    int at = 0;
    for (int j = 1; j < n; ++j) {
        const double dj = e[j] - f[j] * first, da = e[at] - f[at] * first;
        if (dj > da || (dj == da && f[j] < f[at])) at = j;
    }
    double from = first;
    int count = 0;
    for (;;) {
        // The next line to overtake this one: of those rising faster, the first to cross it,
        // where t = over / under (under > 0), compared without dividing.
        int next = -1;
        double over = 0, under = 1;
        for (int k = 0; k < n; ++k) {
            if (!(f[k] < f[at])) continue;
            const double d = f[at] - f[k], t = std::max(e[at] - e[k], from * d);
            if (next < 0 || t * under < over * d || (t * under == over * d && f[k] < f[next])) over = t, under = d, next = k;
        }
        const double when = next < 0 ? last : over / under;
        if (!(when < last)) {
            out[count++] = {e[at], f[at], last};
            return count;
        }
        out[count++] = {e[at], f[at], Floor(when)};
        from = when, at = next;
    }
}
}  // namespace

namespace {
// A box row's first sample, worked out anew for each row (stepping from row to row would round
// differently from the copies made of the same turn).
inline void FirstSample(const TurnPlan& t, int by, int64_t& fx0, int64_t& fy0) {
    constexpr double kOne = 65536.0;
    double dy = by + 0.5 - t.boxPivotY;
    double sx0 = (t.dx0 * t.ca + dy * t.sa + t.pivot.x) * t.unsqueeze - 0.5, sy0 = -t.dx0 * t.sa + dy * t.ca + t.pivot.y - 0.5;
    fx0 = Round64((sx0 + 2) * kOne), fy0 = Round64((sy0 + 2) * kOne);
}
}  // namespace

bool PlanTurn(const TurnPicture& picture, double degrees, SDL_FPoint pivot, const TurnedBox& box, int x, int y,
              double squeeze, TurnPlan& t) {
    if (!picture.data || picture.drawn.w <= 0 || picture.drawn.h <= 0 || !(squeeze > 0)) return false;
    const SDL_Rect& drawn = picture.drawn;
    double rad = degrees * 3.14159265358979323846 / 180.0;
    double ca = std::cos(rad), sa = std::sin(rad);
    // The rows the drawn part reaches once turned (a pixel more each way for the samples'
    // reach): a tail's rows, not its whole fish's canvas.
    double top = 1e30, bottom = -1e30;
    for (double cx : {drawn.x - 1.0, drawn.x + drawn.w + 1.0})
        for (double cy : {drawn.y - 1.0, drawn.y + drawn.h + 1.0}) {
            double ry = (cx * squeeze - pivot.x) * sa + (cy - pivot.y) * ca + box.pivot.y;
            top = std::min(top, ry), bottom = std::max(bottom, ry);
        }
    const int firstRow = y + static_cast<int>(std::floor(std::max(top, -1.0))) - 1;
    const int lastRow = y + static_cast<int>(std::ceil(std::min(bottom, box.h + 1.0))) + 1;
    t.picture = &picture;
    t.x = x, t.y = y, t.w = box.w;
    t.rowFrom = std::max(y, firstRow), t.rowTo = std::min(y + box.h, lastRow + 1);
    // The samples of RotateInto: each output pixel's centre goes back into the picture by the
    // inverse turn, stepping by (ca, -sa) per pixel along a row, in 16.16 fixed point, offset by
    // 2 so that a floor is a shift. A sample's left neighbours lie in the picture's column
    // (fx >> 16) - 2 and the next; one of them is in the drawn part while fx >> 16 runs
    // drawn.x + 1 .. drawn.x + drawn.w (and so for y), and all four inside the padded source.
    constexpr double kOne = 65536.0;
    // Narrowed, a step across the target is a longer one across the whole-width picture.
    const double unsqueeze = 1.0 / squeeze;
    t.ca = ca, t.sa = sa, t.unsqueeze = unsqueeze, t.pivot = pivot;
    t.dx0 = 0.5 - box.pivot.x, t.boxPivotY = box.pivot.y;
    const int64_t stepX = std::llround(ca * unsqueeze * kOne), stepY = std::llround(-sa * kOne);
    t.stepX = stepX, t.stepY = stepY;
    t.loX = static_cast<int64_t>(drawn.x + 1) * 65536, t.hiX = static_cast<int64_t>(drawn.x + drawn.w + 2) * 65536;
    t.loY = static_cast<int64_t>(drawn.y + 1) * 65536, t.hiY = static_cast<int64_t>(drawn.y + drawn.h + 2) * 65536;

    // Only a sample with one of its four neighbours not clear writes anything, and those lie
    // within a pixel (each way) of the drawn part's outline. Turned into the box, each side of
    // the outline bounds every row's samples from the left or the right: bx * a <= reach - at -
    // by * b, with the place of box column bx of row by, in the padded picture's pixels, taken as
    // (u0, v0) + bx * (stepX, stepY) / 65536 + by * (sa / squeeze, ca). That is within 1/65536
    // of where the fixed point puts it (rounded to 1/65536 each row); the outline is widened by
    // over thirty times that.
    constexpr int kSides = TurnPicture::kOutlineSides, kEach = TurnPlan::kSides;
    static_assert(kSides == 2 * kEach);
    constexpr double kWider = 1.0 / 1024, kAlong = 1e-9;
    int64_t fx00, fy00;
    FirstSample(t, 0, fx00, fy00);
    const double u0 = static_cast<double>(fx00 - t.loX) / kOne, v0 = static_cast<double>(fy00 - t.loY) / kOne;
    const double su = static_cast<double>(stepX) / kOne, sv = static_cast<double>(stepY) / kOne;
    const double ru = sa * unsqueeze, rv = ca;
    // A row's columns run from the greatest leftE - leftF * by to the least rightE - rightF * by
    // (kept negated, so that both are greatest).
    double leftE[kEach], leftF[kEach], rightE[kEach], rightF[kEach];
    int lefts = 0, rights = 0;
    double inverses[kEach] = {};  // of a, each shared with the opposite side (its a negated)
    for (int k = 0; k < kSides; ++k) {
        const double nx = kOutlineDirections[k][0], ny = kOutlineDirections[k][1];
        // The farthest a sample that touches the drawn part lies that way, and where row 0's
        // first sample lies, along a row and down the rows.
        const double reach = picture.outline[k] + std::abs(nx) + std::abs(ny) + kWider;
        const double at = nx * u0 + ny * v0, a = nx * su + ny * sv, b = nx * ru + ny * rv;
        const double inverse = k < kEach ? (inverses[k] = std::abs(a) > kAlong ? 1 / a : 0) : -inverses[k - kEach];
        if (a > kAlong && rights < kEach) {
            rightE[rights] = (at - reach) * inverse, rightF[rights++] = -b * inverse;
        } else if (a < -kAlong && lefts < kEach) {
            leftE[lefts] = (reach - at) * inverse, leftF[lefts++] = b * inverse;
        } else if (std::abs(a) <= kAlong) {
            // A side along the rows bounds which rows are reached.
            const double limit = reach + std::abs(a) * box.w - at;
            if (b > 0)
                t.rowTo = std::min(t.rowTo, y + Floor(std::clamp(limit / b, -1e8, 1e8)) + 1);
            else if (b < 0)
                t.rowFrom = std::max(t.rowFrom, y + Ceil(std::clamp(limit / b, -1e8, 1e8)));
            else if (limit < 0)
                return false;
        }
    }
    if (t.rowFrom >= t.rowTo) return false;
    // Walked down the rows: the sides that bound them, a few in turn.
    Envelope(leftE, leftF, lefts, t.rowFrom - y, t.rowTo - 1 - y, t.left);
    Envelope(rightE, rightF, rights, t.rowFrom - y, t.rowTo - 1 - y, t.right);
    return true;
}

void DrawTurn(const TurnPlan& t, SDL_Surface* dst, const SDL_Rect& clip, uint8_t alpha) {
    if (alpha == 0 || !t.picture) return;
    const int x = t.x, y = t.y;
    // The part of the box that lands inside both the target and the clip.
    const int cx0 = std::max({0, clip.x, x}), cy0 = std::max({0, clip.y, t.rowFrom});
    const int cx1 = std::min({dst->w, clip.x + clip.w, x + t.w}), cy1 = std::min({dst->h, clip.y + clip.h, t.rowTo});
    if (cx0 >= cx1 || cy0 >= cy1) return;
    const TurnPlan::Side *l = t.left, *r = t.right;
    const int64_t stepX = t.stepX, stepY = t.stepY, loX = t.loX, hiX = t.hiX, loY = t.loY, hiY = t.hiY;
    const int colFrom = cx0 - x, colTo = cx1 - 1 - x;  // box columns
    // The loops take the samples' places from the padded source's first pixel: (loX, loY).
    TurnRun run;
    run.pixels = t.picture->data;
    run.pitch = t.picture->pitch;
    run.stepX = stepX, run.stepY = stepY;
    run.am = alpha;
    const auto turnRun = Loops().turnRun;
    const double inverseX = stepX ? 1.0 / static_cast<double>(stepX) : 0, inverseY = stepY ? 1.0 / static_cast<double>(stepY) : 0;
    auto inside = [&](int64_t fx, int64_t fy) { return fx >= loX && fx < hiX && fy >= loY && fy < hiY; };
    // Each row's run of box columns and its first sample, worked out a few rows ahead of drawing
    // it: the turn walks the picture slantwise, which the processor cannot foresee, so the lines
    // a row will read are asked for while earlier rows are drawn (a fish's picture is seldom
    // still in the cache from the frame before; the target's rows mostly are).
    struct RowRun {
        int from, to;
        int64_t fx, fy;
    };
    constexpr int kAhead = 4;
    RowRun runs[kAhead];
    auto planRow = [&](int oy) {
        RowRun& row = runs[oy % kAhead];
        const int by = oy - y;
        while (by > l->last) ++l;
        while (by > r->last) ++r;
        int from = Ceil(std::clamp(l->e - l->f * by, colFrom - 1.0, colTo + 1.0));
        int to = -Ceil(std::clamp(r->e - r->f * by, -colTo - 1.0, -colFrom + 1.0));
        row.from = std::max(from, colFrom), row.to = std::min(to, colTo);
        if (row.from > row.to) return;
        int64_t fx0, fy0;
        FirstSample(t, by, fx0, fy0);
        // Every sample must find its four neighbours inside the padded picture: true of the whole
        // run when it is of both its ends (the samples go in a straight line).
        if (!inside(fx0 + stepX * row.from, fy0 + stepY * row.from) || !inside(fx0 + stepX * row.to, fy0 + stepY * row.to)) {
            KeepWhere(fx0, stepX, inverseX, loX, hiX, row.from, row.to);
            KeepWhere(fy0, stepY, inverseY, loY, hiY, row.from, row.to);
            if (row.from > row.to) return;
        }
        row.fx = fx0 + stepX * row.from - loX, row.fy = fy0 + stepY * row.from - loY;
        int64_t fx = row.fx, fy = row.fy;
        for (int i = 0; i <= row.to - row.from; i += 8, fx += 8 * stepX, fy += 8 * stepY) {
            const uint32_t* at = run.pixels + (fy >> 16) * run.pitch + (fx >> 16);
            __builtin_prefetch(at);
            __builtin_prefetch(at + run.pitch);
        }
        const int64_t lastX = row.fx + stepX * (row.to - row.from), lastY = row.fy + stepY * (row.to - row.from);
        const uint32_t* last = run.pixels + (lastY >> 16) * run.pitch + (lastX >> 16) + 1;
        __builtin_prefetch(last);
        __builtin_prefetch(last + run.pitch);
    };
    for (int oy = cy0; oy < std::min(cy1, cy0 + kAhead - 1); ++oy) planRow(oy);
    for (int oy = cy0; oy < cy1; ++oy) {
        if (oy + kAhead - 1 < cy1) planRow(oy + kAhead - 1);
        const RowRun& row = runs[oy % kAhead];
        if (row.from > row.to) continue;
        run.fx = row.fx, run.fy = row.fy;
        run.n = row.to - row.from + 1;
        turnRun(run, Row(dst, oy) + x + row.from);
    }
}

void TurnOnto(const TurnPicture& picture, double degrees, SDL_FPoint pivot, const TurnedBox& box, SDL_Surface* dst,
              int x, int y, const SDL_Rect& clip, uint8_t alpha, double squeeze) {
    if (alpha == 0) return;
    TurnPlan plan;
    if (PlanTurn(picture, degrees, pivot, box, x, y, squeeze, plan)) DrawTurn(plan, dst, clip, alpha);
}

void FindRowSpans(const SDL_Surface* s, std::vector<RowSpan>& rows) {
    rows.assign(static_cast<size_t>(s->h), RowSpan{});
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* p = Row(s, y);
        RowSpan& r = rows[static_cast<size_t>(y)];
        int from = 0, to = s->w;
#ifdef TANKFUL_SSE2
        // Four pixels a step while they are all clear, all opaque or none opaque.
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto clear4 = [&](int x) {
            return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), zero)) == 0xFFFF;
        };
        auto opaque4 = [&](int x) {  // which of the four are opaque, a bit each
            const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), opaque);
            return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, opaque)));
        };
        while (from + 4 <= to && clear4(from)) from += 4;
        while (to - 4 >= from && clear4(to - 4)) to -= 4;
#endif
        while (from < to && p[from] == 0) ++from;
        while (to > from && p[to - 1] == 0) --to;
        r.from = from, r.to = to;
        r.solidFrom = r.solidTo = from;
        // The longest opaque run.
        for (int x = from; x < to;) {
#ifdef TANKFUL_SSE2
            while (x + 4 <= to && opaque4(x) == 0) x += 4;
            if (x >= to) break;
#endif
            if (p[x] >> 24 != 255) {
                ++x;
                continue;
            }
            int end = x;
#ifdef TANKFUL_SSE2
            while (end + 4 <= to && opaque4(end) == 0xF) end += 4;
#endif
            while (end < to && p[end] >> 24 == 255) ++end;
            if (end - x > r.solidTo - r.solidFrom) r.solidFrom = x, r.solidTo = end;
            x = end;
        }
    }
}


void CopyOnto(const SDL_Surface* src, const RowSpan* rows, SDL_Surface* dst, int x, int y, const SDL_Rect& clip,
              uint8_t alpha) {
    if (alpha == 0) return;
    const int cx0 = std::max({0, clip.x}), cx1 = std::min({dst->w, clip.x + clip.w});
    const int cy0 = std::max({0, clip.y, y}), cy1 = std::min({dst->h, clip.y + clip.h, y + src->h});
    // Rows are short: the lines of the copy a row reads are asked for a few rows ahead, as the
    // processor would not foresee them in time (the target's are mostly still in the cache).
    constexpr int kAhead = 4;
    const auto overRun = Loops().overRun;
    auto ask = [&](int oy) {
        const RowSpan& r = rows[oy - y];
        const int from = std::max(r.from, cx0 - x), to = std::min(r.to, cx1 - x);
        if (from >= to) return;
        const char* s = reinterpret_cast<const char*>(Row(src, oy - y) + from);
        const char* last = reinterpret_cast<const char*>(Row(src, oy - y) + to) - 1;
        for (; s < last; s += 64) __builtin_prefetch(s);
        __builtin_prefetch(last);  // steps from a start inside a line can pass over the last line
    };
    for (int oy = cy0; oy < std::min(cy1, cy0 + kAhead); ++oy) ask(oy);
    for (int oy = cy0; oy < cy1; ++oy) {
        if (oy + kAhead < cy1) ask(oy + kAhead);
        const RowSpan& r = rows[oy - y];
        const int from = std::max(r.from, cx0 - x), to = std::min(r.to, cx1 - x);
        if (from >= to) continue;
        const uint32_t* s = Row(src, oy - y);
        uint32_t* d = Row(dst, oy);
        int solidFrom = std::clamp(r.solidFrom, from, to), solidTo = std::clamp(r.solidTo, solidFrom, to);
        // Nothing is solid through a fade; and a short solid run costs more as a copy of its own
        // than blended with its row, whose opaque steps are stored as they are.
        constexpr int kCopiedRun = 48;
        if (alpha != 255 || solidTo - solidFrom < kCopiedRun) solidFrom = solidTo = to;
        if (solidFrom > from) overRun(s + from, d + x + from, solidFrom - from, alpha);
        if (solidTo > solidFrom)
            std::memcpy(d + x + solidFrom, s + solidFrom, static_cast<size_t>(solidTo - solidFrom) * 4);
        if (to > solidTo) overRun(s + solidTo, d + x + solidTo, to - solidTo, alpha);
    }
}

CopyPicture MakeCopyPicture(const SDL_Surface* straight) {
    CopyPicture c;
    c.pixels = SDL_CreateRGBSurfaceWithFormat(0, straight->w, straight->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!c.pixels) return c;
    for (int y = 0; y < straight->h; ++y) {
        const uint32_t* from = Row(straight, y);
        uint32_t* to = Row(c.pixels, y);
        for (int x = 0; x < straight->w; ++x) to[x] = Premultiply(from[x]);
    }
    FindRowSpans(c.pixels, c.rows);
    return c;
}

void CopyRows(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) std::memcpy(Row(to, y) + r.x, Row(from, y) + r.x, static_cast<size_t>(r.w) * 4);
}

void FillOnto(SDL_Surface* dst, const SDL_Rect& r, uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 0) return;
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(dst->w, r.x + r.w), y1 = std::min(dst->h, r.y + r.h);
    if (x0 >= x1 || y0 >= y1) return;
    const uint32_t p = Premultiply(argb);  // once: every pixel is the same colour over another
    const int n = x1 - x0;
    const auto fillRun = Loops().fillRun;
    for (int y = y0; y < y1; ++y) {
        uint32_t* d = Row(dst, y) + x0;
        if (a == 255)
            std::fill_n(d, n, p);
        else
            fillRun(d, n, p);
    }
}

}  // namespace platform
