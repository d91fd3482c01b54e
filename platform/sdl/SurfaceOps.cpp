#include "platform/sdl/SurfaceOps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {
inline uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}
inline const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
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

TurnedBox Turned(const SDL_Surface* s, double degrees, SDL_FPoint pivot) {
    double rad = degrees * 3.14159265358979323846 / 180.0;
    double ca = std::cos(rad), sa = std::sin(rad);
    // Bounding box of the turned corners, relative to the pivot.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    for (double cx : {0.0, static_cast<double>(s->w)})
        for (double cy : {0.0, static_cast<double>(s->h)}) {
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
                int pitch) {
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
    const int64_t stepX = std::llround(ca * kOne), stepY = std::llround(-sa * kOne);
    auto tap = [s, sw, sh](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= sw || y >= sh) ? 0u : Row(s, y)[x];
    };
    for (int y = 0; y < oh; ++y) {
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        double dx0 = 0.5 - pivotOut.x, dy = y + 0.5 - pivotOut.y;
        double sx0 = dx0 * ca + dy * sa + pivot.x - 0.5, sy0 = -dx0 * sa + dy * ca + pivot.y - 0.5;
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

}  // namespace platform
