#include "platform/sdl/SvgCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/SurfaceOps.h"

namespace platform {

namespace {
constexpr int kMaxPixels = 4096;  // beyond any phone's texture limit worries
constexpr size_t kMaxVariants = 48;  // sizes, facings and angles of one picture in use at once

size_t Bytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

void Mirror(SDL_Surface* s, bool flipX, bool flipY) {
    auto row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
    if (flipX)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    if (flipY)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}
}  // namespace

int SizeBucket(float pixels) {
    int p = std::clamp(static_cast<int>(std::ceil(pixels)), 1, kMaxPixels);
    int octave = 1;
    while (octave < p) octave <<= 1;
    int step = std::max(16, octave / 8);
    return std::min(kMaxPixels, (p + step - 1) / step * step);
}

std::string SpriteFile(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    return engine::SpriteLibrary::ContentDir() + "/" + path;
}

SDL_Surface* RasterizeSvgFile(const std::string& file, int width, int height) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return ToArgb(s);
}

SDL_Surface* RasterizeSvgText(const std::string& svg, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    return ToArgb(s);
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

SvgCache::~SvgCache() {
    for (auto& [key, p] : pictures_) Free(p);
}

void SvgCache::Free(Picture& p) {
    if (p.texture) SDL_DestroyTexture(p.texture), bytes_ -= Bytes(p.w, p.h);
    if (p.silhouette) SDL_DestroyTexture(p.silhouette), bytes_ -= Bytes(p.w, p.h);
    if (p.pixels) SDL_FreeSurface(p.pixels), bytes_ -= Bytes(p.w, p.h);
    for (auto& v : p.variants) SDL_DestroyTexture(v.texture), bytes_ -= Bytes(v.tw, v.th);
    p = Picture{};
}

SDL_Surface* SvgCache::Rasterize(const engine::Sprite& s, int bucket, bool landscape) {
    ++rasterizations_;
    return RasterizeSvgFile(SpriteFile(s.path), landscape ? bucket : 0, landscape ? 0 : bucket);
}

SvgCache::Picture* SvgCache::Get(const engine::Sprite& s, float pixelW, float pixelH) {
    if (s.path.empty() || failed_.count(s.path)) return nullptr;
    // Rasterize along the longer natural side, at the scale that undersamples neither side.
    bool landscape = s.width <= 0 || s.height <= 0 || s.width >= s.height;
    float major = std::max(pixelW, pixelH);
    if (s.width > 0 && s.height > 0) {
        float scale = std::max(pixelW / s.width, pixelH / s.height);
        major = scale * std::max(s.width, s.height);
    }
    int bucket = SizeBucket(std::max(major, 1.0f));
    std::string key = s.path;
    key += '#';
    key += std::to_string(bucket);
    auto it = pictures_.find(key);
    if (it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    SDL_Surface* surf = Rasterize(s, bucket, landscape);
    if (!surf) {
        failed_.insert(s.path);
        engine::Log::Line("Cannot draw sprite " + s.path + ": " + IMG_GetError());
        return nullptr;
    }
    Picture p;
    p.w = surf->w;
    p.h = surf->h;
    p.bucket = bucket;
    p.landscape = landscape;
    p.lastUsed = frame_;
    if (exact_) {
        p.pixels = SDL_DuplicateSurface(surf);
        if (p.pixels) bytes_ += Bytes(p.w, p.h);
    }
    p.texture = MakeTexture(renderer_, surf);
    if (!p.texture) {
        Free(p);
        failed_.insert(s.path);
        engine::Log::Line("Cannot draw sprite " + s.path + ": " + SDL_GetError());
        return nullptr;
    }
    bytes_ += Bytes(p.w, p.h);
    return &(pictures_[key] = p);
}

SDL_Texture* SvgCache::Silhouette(const engine::Sprite& s, Picture& p) {
    if (p.silhouette) return p.silhouette;
    SDL_Surface* surf = Rasterize(s, p.bucket, p.landscape);
    if (!surf) return nullptr;
    Whiten(surf);
    p.silhouette = MakeTexture(renderer_, surf);
    if (p.silhouette) bytes_ += Bytes(p.w, p.h);
    return p.silhouette;
}

const SvgCache::Variant* SvgCache::Exact(Picture& p, int w, int h, bool flipX, bool flipY, int angle, SDL_FPoint pivot) {
    if (!p.pixels || w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return nullptr;
    angle = ((angle % 360) + 360) % 360;
    for (auto& v : p.variants)
        if (v.w == w && v.h == h && v.flipX == flipX && v.flipY == flipY && v.angle == angle &&
            (angle == 0 || (v.pivot.x == pivot.x && v.pivot.y == pivot.y))) {
            v.lastUsed = frame_;
            return &v;
        }
    SDL_Surface* copy = StretchTo(SDL_DuplicateSurface(p.pixels), w, h);
    if (!copy) return nullptr;
    Mirror(copy, flipX, flipY);
    Variant v;
    v.w = w, v.h = h, v.flipX = flipX, v.flipY = flipY, v.angle = angle, v.pivot = pivot, v.lastUsed = frame_;
    v.pivotInTexture = pivot;
    if (angle != 0) {
        SDL_Surface* turned = Rotate(copy, angle, pivot, v.pivotInTexture);
        SDL_FreeSurface(copy);
        copy = turned;
        if (!copy) return nullptr;
    }
    v.tw = copy->w, v.th = copy->h;
    v.texture = MakeTexture(renderer_, copy);
    if (!v.texture) return nullptr;
    if (p.variants.size() >= kMaxVariants) {
        auto oldest = std::min_element(p.variants.begin(), p.variants.end(),
                                       [](const Variant& a, const Variant& b) { return a.lastUsed < b.lastUsed; });
        SDL_DestroyTexture(oldest->texture);
        bytes_ -= Bytes(oldest->tw, oldest->th);
        p.variants.erase(oldest);
    }
    bytes_ += Bytes(v.tw, v.th);
    p.variants.push_back(v);
    return &p.variants.back();
}

void SvgCache::EndFrame() {
    ++frame_;
    if (bytes_ > kBudgetBytes) Evict();
}

void SvgCache::Evict() {
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [key, p] : pictures_)
        if (p.lastUsed + 1 < frame_) old.emplace_back(p.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
        if (bytes_ <= kBudgetBytes * 3 / 4) break;
        Free(pictures_[key]);
        pictures_.erase(key);
    }
}

}  // namespace platform
