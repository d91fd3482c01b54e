#pragma once
// Sprites rasterized from their SVG files, one texture per (file, size bucket). Nothing is
// rasterized before it is first drawn, so start-up stays fast however much art a scene names.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render.h"

namespace platform {

// Pixel sizes rounded up to about eight steps per octave (at least 16 px apart), so a sprite
// that grows a little (a tween, a resized window) reuses its picture instead of re-rasterizing.
int SizeBucket(float pixels);

// The file of a sprite: relative to the content folder unless already absolute.
std::string SpriteFile(const std::string& path);

// Rasterizes SVG data keeping its aspect: `width` (or, when 0, `height`) in pixels. ARGB8888, or
// nullptr with SDL_image's error.
SDL_Surface* RasterizeSvgFile(const std::string& file, int width, int height);
SDL_Surface* RasterizeSvgText(const std::string& svg, int width, int height);

// Textures are made linear-filtered, blended, from an ARGB surface (freed). nullptr on failure.
SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s);

// With `exact` set (for software renderers, where a scaled, blended copy is several times slower
// than a plain one) each picture keeps its pixels, and Exact() hands out copies already at the
// drawn size and facing.
class SvgCache {
public:
    struct Variant {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;              // the size asked for (before any turn)
        bool flipX = false, flipY = false;
        int angle = 0;                 // whole degrees, clockwise on screen
        SDL_FPoint pivot{0, 0};        // asked for in the w x h picture
        int tw = 0, th = 0;            // the texture (the turned bounding box)
        SDL_FPoint pivotInTexture{0, 0};
        uint64_t lastUsed = 0;
    };
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;  // white where the picture is; made on first outline
        int w = 0, h = 0;                   // texture pixels
        int bucket = 0;
        bool landscape = true;
        uint64_t lastUsed = 0;
        SDL_Surface* pixels = nullptr;      // exact mode only
        std::vector<Variant> variants;      // exact mode only, a few, least recently used dropped
    };

    explicit SvgCache(SDL_Renderer* r, bool exact = false) : renderer_(r), exact_(exact) {}
    ~SvgCache();
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;

    // The sprite's picture for drawing at about pixelW x pixelH output pixels, or nullptr when
    // its file cannot be rasterized (logged once per file).
    Picture* Get(const engine::Sprite& s, float pixelW, float pixelH);
    // The white silhouette of a picture got from Get (made once, on demand).
    SDL_Texture* Silhouette(const engine::Sprite& s, Picture& p);
    // Exact mode: the picture at exactly w x h pixels, mirrored and turned (whole degrees,
    // clockwise, about `pivot` in the w x h picture) as asked. nullptr otherwise.
    const Variant* Exact(Picture& p, int w, int h, bool flipX, bool flipY, int angle = 0, SDL_FPoint pivot = {0, 0});
    bool exact() const { return exact_; }

    // Counts frames and, over the memory budget, drops the pictures unused the longest.
    void EndFrame();
    size_t bytes() const { return bytes_; }
    int rasterizations() const { return rasterizations_; }
    size_t size() const { return pictures_.size(); }

    static constexpr size_t kBudgetBytes = 256u << 20;

private:
    SDL_Surface* Rasterize(const engine::Sprite& s, int bucket, bool landscape);
    void Evict();
    void Free(Picture& p);

    SDL_Renderer* renderer_;
    bool exact_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_set<std::string> failed_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    int rasterizations_ = 0;
};

}  // namespace platform
