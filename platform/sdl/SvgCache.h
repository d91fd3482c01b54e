#pragma once
// Sprites rasterized from their SVG files, one texture per (file, size bucket). Nothing is
// rasterized before the first frame, so start-up stays fast however much art a scene names; after
// it, pictures the scene will need (a closed panel's art) can be warmed on worker threads so the
// frame that first shows them does not stall.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render.h"
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/Hidden.h"
#include "platform/sdl/SurfaceOps.h"

namespace platform {

// Pixel sizes rounded up to about eight steps per octave (at least 16 px apart; 64 px apart past
// 1024), so a sprite that grows a little (a tween, a resized window) reuses its picture instead
// of re-rasterizing.
int SizeBucket(float pixels);

// The file of a sprite: relative to the content folder unless already absolute.
std::string SpriteFile(const std::string& path);

// Rasterizes SVG data keeping its aspect: `width` (or, when 0, `height`) in pixels. ARGB8888, or
// nullptr with SDL_image's error. A picture rasterized before (in this run or an earlier one)
// comes from the store: `kept`, when given, tells whether it did.
SDL_Surface* RasterizeSvgFile(const std::string& file, int width, int height, PictureStore& store = PictureStore::User(),
                              bool* kept = nullptr);
SDL_Surface* RasterizeSvgText(const std::string& svg, int width, int height, PictureStore& store = PictureStore::User(),
                              bool* kept = nullptr);
SDL_Surface* RasterizeSvgData(std::string_view svg, int width, int height, PictureStore& store = PictureStore::User(),
                              bool* kept = nullptr);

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
    // Exact mode, for a software target the painter draws onto itself: the picture at w x h,
    // mirrored and turned as asked, premultiplied, its rows' clear and solid runs found. Kept for
    // the whole cache (every fish of a species at one size draws from the same copies), found by
    // what it was made from.
    struct Picture;
    struct TurnKey {
        const void* picture = nullptr;
        int w = 0, h = 0, fullW = 0;
        int angle = 0;
        SDL_FPoint pivot{0, 0};
        bool flipX = false, flipY = false;
        bool cropped = false;
        bool operator==(const TurnKey& o) const {
            return picture == o.picture && w == o.w && h == o.h && fullW == o.fullW && angle == o.angle &&
                   pivot.x == o.pivot.x && pivot.y == o.pivot.y && flipX == o.flipX && flipY == o.flipY &&
                   cropped == o.cropped;
        }
        // The key of `p` turned so (the angle within 0..359, the full width at least `w`).
        static TurnKey Of(const Picture& p, int w, int h, bool flipX, bool flipY, int angle, SDL_FPoint pivot, int fullW,
                          bool cropped);
        uint64_t Hash() const;
    };
    struct KeptTurn {
        TurnKey key;
        uint64_t hash = 0;
        SDL_Surface* pixels = nullptr;  // nullptr: a free entry
        TurnedBox box;                  // the whole turned picture
        // Where `pixels` lie in the box: all of it, or (cropped) only the part the picture
        // reaches once turned (a tail's corner of its fish's canvas).
        SDL_Point at{0, 0};
        std::vector<RowSpan> rows;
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
        // Exact mode: the pixels sized and mirrored, unturned, that turned variants are made
        // from (a swimming fish needs a new angle often, a new size seldom).
        struct Upright {
            SDL_Surface* pixels = nullptr;  // nullptr once `turnable` is made (until Exact needs it)
            int w = 0, h = 0;
            bool flipX = false, flipY = false;
            uint64_t lastUsed = 0;
            TurnPicture turnable;  // made on the first ask
            TurnSolid solid;       // its opaque inside, found on the first ask (FoundTurnable)
        };
        std::vector<Upright> uprights;
    };

    // Pictures are read from and kept in `store` (pass an empty one to rasterize every time).
    explicit SvgCache(SDL_Renderer* r, bool exact = false, PictureStore& store = PictureStore::User());
    ~SvgCache();  // stops the warming threads (waiting for a picture they are in the middle of)
    SvgCache(const SvgCache&) = delete;
    SvgCache& operator=(const SvgCache&) = delete;

    // The sprite's picture for drawing at about pixelW x pixelH output pixels, or nullptr when
    // its file cannot be rasterized (logged once per file).
    Picture* Get(const engine::Sprite& s, float pixelW, float pixelH);
    // The white silhouette of a picture got from Get (made once, on demand).
    SDL_Texture* Silhouette(const engine::Sprite& s, Picture& p);
    // Exact mode: the picture at exactly w x h pixels, mirrored and turned (whole degrees,
    // clockwise, about `pivot` in the w x h picture) as asked. nullptr otherwise.
    // `fullW`, when wider than `w`, as for KeptTurnFor.
    const Variant* Exact(Picture& p, int w, int h, bool flipX, bool flipY, int angle = 0, SDL_FPoint pivot = {0, 0},
                         int fullW = 0);
    bool exact() const { return exact_; }
    // The size Get rasterizes `s` at (its longer side, in pixels) when asked for pixelW x pixelH:
    // equal answers for one sprite are the very same picture.
    static int BucketFor(const engine::Sprite& s, float pixelW, float pixelH);
    // Exact mode: the picture at w x h pixels, mirrored as asked, unturned, ready for drawing it
    // turned straight onto a software target. nullptr otherwise.
    const TurnPicture* TurnableFor(Picture& p, int w, int h, bool flipX, bool flipY);
    // The kept copy of the turn asked for (whole degrees, clockwise, about `pivot`), made when the
    // same turn of the same picture was asked for before, by any sprite, within the last
    // kAskFrames frames: a fish swimming level, a plant, the few angles a beating tail passes
    // through again and again. nullptr when the picture is better turned straight onto the target
    // (TurnableFor) this frame: the first ask, a turn that does not come back (a fish turning
    // round), or the copies' memory (turnBudget) taken by ones drawn lately (only a sprite held
    // at one turn for a while makes room for itself then).
    // `fullW`, when wider than `w`, is the width of the picture narrowed to `w` (a fish turning
    // round): the copy is made from the picture at that width. `cropped`: only the part the
    // picture reaches is kept (`at` tells where it lies in the turned box).
    const KeptTurn* KeptTurnFor(Picture& p, int w, int h, bool flipX, bool flipY, int angle, SDL_FPoint pivot,
                                int fullW = 0, bool cropped = false);

    // Only looking (nothing made, asked or counted), for planning what a frame's later pictures
    // hide: the kept copy KeptTurnFor would hand out now, or nullptr; and the picture TurnableFor
    // would, when made already, with its opaque inside (found on the first look), or nullptr.
    const KeptTurn* FindKeptTurn(const Picture& p, int w, int h, bool flipX, bool flipY, int angle, SDL_FPoint pivot,
                                 int fullW = 0, bool cropped = false) const;
    const TurnPicture* FoundTurnable(Picture& p, int w, int h, bool flipX, bool flipY, const TurnSolid*& solid);

    // What the kept turns are doing, for the benchmarks and the tests.
    struct TurnCounts {
        uint64_t made = 0;      // copies made
        uint64_t reused = 0;    // draws from a kept copy
        uint64_t straight = 0;  // asks answered nullptr (turned straight onto the target)
        uint64_t refused = 0;   // of those, asked again in time but left out for memory
        uint64_t dropped = 0;   // copies dropped
    };
    const TurnCounts& turnCounts() const { return turnCounts_; }
    size_t turnBytes() const { return turnBytes_; }
    size_t turnBudget() const { return turnBudget_; }  // for the frames drawn lately
    size_t keptTurns() const { return keptTurns_; }

    // Counts frames and, over the memory budget, drops the pictures unused the longest.
    void EndFrame();
    size_t bytes() const { return bytes_; }
    // Rasterized by drawing (a miss) on this thread; read back from the store instead by
    // fromStore(); warmed pictures are counted by warmed().
    int rasterizations() const { return rasterizations_; }
    int fromStore() const { return fromStore_; }
    size_t size() const { return pictures_.size(); }

    // ---- warming ahead of need
    struct WarmRequest {
        engine::SpriteRef sprite;
        float pixelW = 0, pixelH = 0;  // as Get will be asked
    };
    // Queues for the worker threads (started on first use) the pictures not cached yet, biggest
    // files first: they are the ones that stall a frame. With a store, pictures for later go
    // into it and not into memory (each once: a later draw reads it back in a moment); without
    // one, or `forThisFrame` (the frame about to be drawn takes them), they are kept for Get,
    // and queuing stops once cache and queue would fill half the memory budget. A picture that
    // fails to warm is left to Get, which tells of it as ever. Returns how many it queued.
    size_t Warm(const std::vector<WarmRequest>& requests, bool forThisFrame = false);
    // Makes textures of the warmed pictures for at most about `budgetMs` of this thread's time
    // (always at least one when any is ready); the rest wait for the next call.
    void PumpWarmed(double budgetMs);
    // Pictures made from SVG text and kept by the caller (the painter's shapes), warmed under the
    // caller's `key`: taken back by the draw that needs one (waiting if a worker is at it;
    // nullptr when it was not warmed or failed, and the caller makes it itself), or collected
    // as they finish (the surface nullptr when it failed). `bytes`: its size, roughly.
    void WarmText(const std::string& key, std::string svg, size_t bytes, bool forThisFrame = false);
    SDL_Surface* ClaimWarmedText(const std::string& key);
    bool PopWarmedText(std::string& key, SDL_Surface*& surf);
    // Pictures queued, being rasterized, or rasterized but not yet a texture.
    size_t warming() const;
    int warmed() const { return warmed_; }  // pictures that came from the worker threads

    static constexpr size_t kBudgetBytes = 128u << 20;
    // The kept turns' pixels together (beside kBudgetBytes, which holds the rest): kTurnBudget,
    // and for a crowded tank kTurnBytesPerSprite more for each turned sprite a frame draws past
    // kTurnSprites, up to kMaxTurnBudget (a copy for every angle of 1000 fish would take several
    // times that); and how many copies there may be.
    static constexpr size_t kTurnBudget = 64u << 20;
    static constexpr size_t kMaxTurnBudget = 192u << 20;
    static constexpr size_t kTurnSprites = 800;
    static constexpr size_t kTurnBytesPerSprite = 128u << 10;
    static constexpr size_t kMaxTurns = 16384;
    // A turn asked for again within this many frames is kept.
    static constexpr uint64_t kAskFrames = 150;

private:
    struct Plan {
        int bucket = 0;
        bool landscape = true;
    };
    class Warmer;
    void StartWarmer();
    // The picture to make for drawing at about pixelW x pixelH; its cache key ("path#bucket")
    // is written into `key`.
    static Plan PlanFor(const engine::Sprite& s, float pixelW, float pixelH, std::string& key);
    // The cache entry for a rasterized surface (taken). nullptr when no texture can be made.
    Picture* Insert(const std::string& key, const std::string& path, SDL_Surface* surf, const Plan& plan);
    SDL_Surface* Rasterize(const engine::Sprite& s, int bucket, bool landscape);
    // A picture a worker finished for drawing: into the cache (or marked failed).
    void TakeWarmed(const std::string& key, const std::string& path, SDL_Surface* surf, const Plan& plan);
    void Evict();
    void EvictVariants();
    // The picture at w x h, mirrored, unturned; kept for the next turned copy of that size.
    // `pixels`: with its sized pixels (dropped once its TurnPicture is made, and made again).
    Picture::Upright* UprightFor(Picture& p, int w, int h, bool flipX, bool flipY, bool pixels);
    void FreeUpright(Picture::Upright& u);
    void FreeKept(int32_t index);
    // The kept turns by hash: open addressing over turns_.
    int32_t FindTurn(const TurnKey& key, uint64_t hash) const;
    void IndexTurn(int32_t index);
    void UnindexTurn(int32_t index);
    // Drops copies unused for a while and, when one was left out for memory, the least lately
    // drawn of the rest that may go (see the .cpp).
    void SweepTurns();
    void Free(Picture& p);

    SDL_Renderer* renderer_;
    bool exact_;
    std::unordered_map<std::string, Picture> pictures_;
    std::unordered_set<std::string> failed_;
    size_t bytes_ = 0;
    size_t variantBytes_ = 0;  // of bytes_, the exact-mode copies
    uint64_t frame_ = 0;
    int rasterizations_ = 0;
    int fromStore_ = 0;
    PictureStore& store_;
    std::unordered_set<std::string> warmStored_;              // keys warmed into the store
    int warmed_ = 0;
    std::unordered_set<std::string> warmFailed_;              // keys
    std::unordered_map<std::string, uintmax_t> fileBytes_;    // by file, for the warming order
    std::unique_ptr<Warmer> warmer_;  // made on the first Warm
    std::string key_;                 // reused for every look-up
    std::vector<std::pair<uint64_t, Variant*>> evictable_;
    std::vector<KeptTurn> turns_;     // kMaxTurns entries, made on the first kept turn
    std::vector<int32_t> freeTurns_;  // entries of turns_ without pixels
    // The index: twice kMaxTurns slots (a power of two), each an entry of turns_ (-1: free) and
    // the high half of its hash.
    struct TurnSlot {
        int32_t index = -1;
        uint32_t tag = 0;
    };
    std::vector<TurnSlot> turnSlots_;
    size_t turnBytes_ = 0;
    size_t turnBudget_ = kTurnBudget;
    size_t turnAsks_ = 0;  // this frame's
    size_t keptTurns_ = 0;
    bool turnRefused_ = false;        // a copy was left out for memory since the last sweep
    bool heldRefused_ = false;        // of them, one for a sprite held at its turn
    uint64_t sweptAt_ = 0;
    TurnCounts turnCounts_;
    // Turns asked for lately without a copy, by hash (a slot each; a clash only delays a copy).
    struct Ask {
        uint64_t hash = 0, frame = 0;
        uint32_t streak = 0;  // frames running it was asked for, after the first
    };
    std::vector<Ask> asks_;
    std::vector<std::pair<uint64_t, int32_t>> oldTurns_;  // reused by SweepTurns
    std::vector<RowSpan> solidRows_;                     // reused by FoundTurnable
};

}  // namespace platform
