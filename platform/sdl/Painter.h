#pragma once
// Draws one frame of the running scene with an SDL renderer whose drawing space is the logical
// 1280 x 720 reference: the world through the main camera, then the UI. It owns the caches of
// everything it has rasterized for that renderer (textures belong to one renderer).
//
// Sections: frame · world pass · UI pass · textures made here (shapes, dots, scratch surfaces)
#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "platform/sdl/Hidden.h"
#include "platform/sdl/SurfaceOps.h"
#include "platform/sdl/SvgCache.h"
#include "engine/text_fit.h"
#include "platform/sdl/TextCache.h"

namespace platform {

class Painter {
public:
    using Color = engine::Color;

    explicit Painter(SDL_Renderer* renderer);  // not owned; must outlive the painter
    // `exact`: draw pictures at their own pixel size wherever possible (the default for
    // software renderers, where scaled and turned copies are slow). Rasterized pictures are
    // kept in and read back from `store` (the user's unless told otherwise).
    Painter(SDL_Renderer* renderer, bool exact, PictureStore& store = PictureStore::User());
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the frame into the renderer's target (without presenting it).
    void Draw(engine::Runtime& rt);
    // The world only (the camera's background and the sprites), without any UI: thumbnails, photos.
    void DrawWorldOnly(engine::Runtime& rt);
    // From half a second after a scene's first frame: queues for the warming threads the
    // pictures the scene's hidden and off-screen objects would draw (a closed panel's images at
    // their rect size, sprites anywhere in the world, shaped panel faces), so showing them later
    // reads a picture back instead of stalling on it. With a picture store they go there and
    // take no memory; without one they are kept, and those already warmed become textures
    // within about `budgetMs`. The scene is looked over again every half second of frames while
    // it changes (or a look finds something new), less and less often (up to every eight seconds)
    // while it keeps still, and whenever another scene is loaded.
    void Warm(engine::Runtime& rt, double budgetMs = 2.0);

    // The ways the painter draws less than the plain way (the still backdrop, skipping what
    // cannot be seen, shared turned copies) are on by default. Off, every picture is drawn as it
    // is, every frame: the reference a frame drawn with them must match.
    void SetEconomies(bool on) { economies_ = on; }
    // With the economies, a small turned picture goes in steps of a few degrees and a turning
    // fish's width in steps of its whole width, so a few copies serve every frame; an outline may
    // then sit a pixel from where the plain way puts it. Off, pictures turn and narrow as the
    // plain way does, and the other economies must draw the very same pixels as it.
    void SetTurnSteps(bool on) { turnSteps_ = on; }
    // A software renderer made for a surface (SDL_CreateSoftwareRenderer) draws into `s`: told so,
    // the painter turns pictures straight onto it as it does onto a software window's pixels.
    void DrawsInto(SDL_Surface* s) { into_ = s; }
    // Turning straight onto the target is on by default; off, turned copies are made as textures.
    void SetTurnsOntoTarget(bool on) { directOn_ = on; }
    // With the economies, on a software target, a crowded frame leaves out what later wholly
    // opaque pictures cover (see platform/sdl/Hidden.h); on by default. Either way the frame's
    // pixels are the same.
    void SetHiding(bool on) { hiding_ = on; }
    // Target pixels left out so far because a later picture covered them.
    long long hiddenPixels() const { return hidden_.hiddenPixels(); }

    // Whether the frame Draw would draw now is the one it drew last: nothing on the screen moved,
    // appeared, went or changed (a fingerprint of every sprite, label, picture and shape with what
    // its pixels depend on). Then a window need neither draw nor show the frame again, which makes
    // a still screen cost what a still window costs. Always false without the economies, after
    // TargetsLost or a world-only picture drawn on the same target, and while something looks
    // different every frame by itself (a particle burst, an outlined decoration).
    // Careful: a new field that changes how a sprite, an image or a label is drawn must be added
    // to FrameKey, or a change of only that field would not be shown.
    bool Unchanged(engine::Runtime& rt);

    // The renderer lost its render targets (Direct3D on a device change): the backdrop is made again.
    // Also when a window's own pixels may have been made again (resized, shown again).
    void TargetsLost() {
        DropBackdrop();
        touchedOn_ = nullptr;
        shownKeyValid_ = false;
        shownTilesValid_ = false;
    }
    // World items the last frame took from the still backdrop (0: none), and backdrops made so far.
    size_t backdropItems() const { return backdropDrawn_; }
    // Whether the last frame drawn onto a software target redrew only the tiles whose pictures
    // changed; then `drawnParts` holds them (output pixels, possibly none) and only they need
    // showing. False after a whole frame.
    bool drewParts() const { return drewParts_; }
    const std::vector<SDL_Rect>& drawnParts() const { return parts_; }
    // Frames drawn tile by tile so far, and those where a picture reached past the place it was
    // expected to cover (then the frame was drawn whole instead).
    long long partFrames() const { return partFrames_; }
    long long reachMisses() const { return reachMisses_; }
    int backdropsMade() const { return backdropsMade_; }

    // Output pixels per logical pixel (2 on a 2560 x 1440 window): pictures are rasterized at
    // this density so they stay sharp.
    float density() const { return density_; }
    const SvgCache& sprites() const { return sprites_; }
    const TextCache& text() const { return text_; }
    // The fonts' layout, which measures labels for fitting (the runtime's text meter).
    TextLayout& textLayout() { return text_.layout(); }

private:
    struct WorldItem {
        int layer, order;
        float z;
        int seq;
        const engine::SpriteRenderer* sprite;
        const engine::ParticleBurst* burst;
        engine::SpritePlacement placement;  // sprites only
    };
    // Everything a world sprite's pixels depend on: equal keys draw equal pixels.
    struct StillKey {
        const engine::Sprite* sprite = nullptr;
        float x = 0, y = 0, w = 0, h = 0, fullW = 0, px = 0, py = 0, angle = 0;
        float r = 0, g = 0, b = 0, a = 0;
        bool flipX = false, flipY = false;
        bool operator==(const StillKey&) const = default;
    };
    // The world's backmost sprites that stay still (water, sand), drawn once into a texture of
    // the output's size over the camera's background, and copied whole each frame instead.
    struct Backdrop {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // instead, on a software target drawn onto directly
        int w = 0, h = 0;            // output pixels
        float scaleX = 0, scaleY = 0;  // the renderer's logical-to-output scale it was drawn at
        Color background;
        std::vector<StillKey> keys;  // the leading world items it holds, back to front
    };
    struct Quad {
        SDL_FRect dst;          // logical pixels, before rotation
        SDL_FPoint pivot;       // rotation centre, relative to dst
        double angle = 0;       // degrees clockwise on screen
        SDL_RendererFlip flip = SDL_FLIP_NONE;
    };
    struct Shape {
        SDL_Texture* texture = nullptr;
        CopyPicture onto;  // in software: the same pixels, for copying onto the target ourselves
        size_t bytes = 0;
        uint64_t lastUsed = 0;
    };
    struct Scratch {
        engine::Ref<engine::ScratchOff> owner;
        std::string key;             // what the picture was made from, and its size
        SDL_Surface* source = nullptr;  // the picture without the mask
        SDL_Surface* masked = nullptr;
        SDL_Texture* texture = nullptr;  // streaming; updated where the mask changed
        std::vector<uint8_t> lastMask;
        uint32_t version = 0;
        bool fresh = true;           // nothing applied yet
        uint64_t lastUsed = 0;
    };

    // ---- frame
    void UpdateDensity();
    // The fingerprint Unchanged compares; `moving`: something on screen changes by itself.
    uint64_t FrameKey(engine::Runtime& rt, bool& moving);
    // Below this opacity a picture changes no pixel by more than a few levels in 255 (the dust on
    // a glass cleaned an hour ago): with the economies it is not drawn, which spares a
    // whole-screen blend.
    static constexpr float kUnseenAlpha = 0.02f;
    bool Seen(float alpha) const { return alpha >= (economies_ ? kUnseenAlpha : 1e-6f); }
    // The software target turned pictures are drawn straight onto now, or nullptr.
    SDL_Surface* DirectTarget() const;
    void EndFrame();

    // ---- world pass
    void DrawFrame(engine::Runtime& rt, bool ui);
    // The frame's world items, back to front, into world_ (sprites and bursts seen by `cam`).
    void CollectWorld(engine::Runtime& rt, const engine::Camera& cam);
    void DrawWorld(const engine::Camera& cam, size_t settled);
    // How many leading world items have been still long enough for the backdrop (counted once a frame).
    size_t SettledItems();
    void DrawSprite(const engine::SpriteRenderer& sr, const engine::SpritePlacement& pl);
    // The size, whole degrees and pivot (output pixels) a sprite's exact picture is drawn at.
    struct ExactTurn {
        int pw = 0, ph = 0, fullPw = 0, deg = 0;
        SDL_FPoint pivot{0, 0};
    };
    ExactTurn ExactTurnOf(const engine::SpritePlacement& pl, double screenAngle) const;

    // ---- what later pictures hide
    // Notes which cells of the target each of this frame's world sprites from `settled` on
    // covers opaquely, when the frame is crowded enough for leaving them out to pay.
    void PlanHidden(size_t settled);
    // Calls `draw` with the clip (or clips) the picture drawn now, reaching `box` (output
    // pixels), is to be drawn within: DirectClip, less what later pictures cover (when that
    // leaves out more than `pieceCost` pixels for each piece past the first).
    template <typename F>
    void DrawUnhidden(const SDL_Rect& box, int pieceCost, F&& draw);
    // The backdrop copied back over `r` of the target, but where this frame's pictures cover it.
    void RestoreBackdrop(const SDL_Rect& r);
    // Counts how long each leading world item has been still, (re)composes the backdrop when
    // that changed, and draws it (or just the background colour). The items it drew: [0, n).
    size_t DrawBackdrop(Color background, size_t settled);
    bool ComposeBackdrop(size_t count, Color background);
    size_t DrawBackdropOnto(SDL_Surface* onto, size_t settled, Color background);
    // Notes where this frame draws onto a software target over the backdrop: a rectangle in
    // logical pixels turned by `angle` about `pivot`, or one in output pixels.
    void Touch(const SDL_FRect& dst, double angle, SDL_FPoint pivot);
    void TouchPixels(SDL_Rect r);
    void DropBackdrop();
    void DrawParticles(const engine::ParticleBurst& pb, const engine::Camera* cam);

    // ---- tiles: drawing only what changed
    // Every picture the frame draws over the backdrop, in drawing order, with what its pixels
    // depend on and the output pixels it may cover (empty: it draws nothing).
    struct Part {
        uint64_t key = 0;
        SDL_Rect reach{0, 0, 0, 0};
        int world = -1;  // its index in world_, or -1: the UI item `ui`
        int ui = -1;
        // Not drawn the same way last frame. A picture is drawn from a kept copy from its second
        // frame on (SDL blends its first): drawn again whole the frame after it settles, so what
        // stays on the screen is what any later tile of it is drawn with.
        bool fresh = true;
    };
    // Fills pictures_ and the tiles' fingerprints for this frame; false when this frame cannot be
    // drawn by tiles at all (see the .cpp).
    bool CollectParts(engine::Runtime& rt, size_t settled, Color background, bool hasCamera);
    // Redraws the tiles whose fingerprint differs from the frame on the target; false when the
    // frame is to be
    // drawn whole instead (`tried`: after drawing some of it, so all of the backdrop must come back).
    bool DrawParts(size_t settled, Color background, bool hasCamera, bool& tried);
    void DrawPartsIn(const SDL_Rect& r, size_t settled, Color background);
    // The output pixels a picture drawn at `dst` (logical), turned by `angle` about `pivot`, may
    // cover, `slack` output pixels wider each way.
    SDL_Rect Reach(const SDL_FRect& dst, double angle, SDL_FPoint pivot, float slack) const;
    SDL_Rect WorldReach(const WorldItem& it) const;
    SDL_Rect UiReach(const engine::UIDrawItem& it);
    // Where direct drawing onto the software target may write: the logical area, and this
    // frame's tile rectangle while drawing by tiles.
    SDL_Rect DirectClip() const;
    // Notes a scroll view's clip (logical pixels) for direct drawing; false where it cannot be kept to.
    bool MirrorClip(const SDL_Rect& logical);

    // ---- UI pass
    void DrawUI(engine::Runtime& rt);
    // The focus ring and the pad's pointer, over everything (engine/ui/navigation.cpp).
    void DrawNavigation(engine::Runtime& rt);
    void FrameRect(const SDL_FRect& r, float thickness, SDL_Color c);
    void Disc(engine::Vec2 at, float radius, SDL_Color c);
    void DrawImage(const engine::Image& img, const engine::UIDrawItem& it);
    // A solid plain rectangle filled straight onto a software target; false when it is not one
    // or there is none (then it is drawn from a picture of it).
    bool FillPlain(const engine::Image& img, const engine::UIDrawItem& it, const SDL_FRect& rect, double angle);
    void DrawText(const engine::Text& t, const engine::UIDrawItem& it);
    // The label DrawText draws for `t` in `rect` (made now if need be), or nullptr: nothing to draw.
    const TextCache::Label* LabelFor(const engine::Text& t, const SDL_FRect& rect);
    // How `t` fits a rect of `box` (its own units) drawn at object scale `k`.
    const engine::FittedText& FitFor(const engine::Text& t, engine::Vec2 box, float k);
    void DrawScratch(const engine::Image& img, const engine::ScratchOff& so, const engine::UIDrawItem& it);
    // Draws `tex`, which covers `full`, cut by a fill method; `content` is the rect the fill runs over.
    void DrawFilled(SDL_Texture* tex, const SDL_FRect& full, const SDL_FRect& content, engine::Image::Fill method,
                    float amount, double angle, SDL_FPoint pivotScreen, engine::Color tint, float alpha);
    void DrawRadial(SDL_Texture* tex, const SDL_FRect& full, const SDL_FRect& content, float amount, double angle,
                    SDL_FPoint pivotScreen, engine::Color tint, float alpha);

    void Blit(SDL_Texture* tex, const SDL_Rect* src, const Quad& q, engine::Color tint, float alpha);
    void BlitTurned(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, const Quad& q, engine::Color tint,
                    float alpha);

    // ---- warming
    // Before the first frame of each scene: its pictures to the warming threads (see the .cpp).
    void WarmFirstFrame(engine::Runtime& rt, bool ui);
    // Fills warmRequests_; returns the shaped faces it queued itself.
    size_t CollectWarmRequests(engine::Runtime& rt);

    // ---- textures made here
    const Shape* ShapeFor(const engine::ShapeStyle& style, int w, int h);
    // Copies a UI picture whose output pixels cover `full` onto the software target, when this
    // frame draws onto one and the picture is drawn whole, upright and untinted; false otherwise.
    bool CopyUi(const SDL_Surface* pixels, const RowSpan* rows, const SDL_FRect& full, double angle,
                engine::Image::Fill method, float amount, Color tint, float alpha);
    SDL_Texture* SoftDot();
    bool BuildScratch(Scratch& e, const engine::Image& img, int w, int h, const std::string& key);

    SDL_Renderer* renderer_;
    bool exact_;  // a software renderer: draw textures at their own size wherever possible
    bool software_;
    SDL_Surface* into_ = nullptr;    // the surface the renderer was made for, when told
    bool directOn_ = true;
    SDL_Surface* direct_ = nullptr;  // this frame's target for pictures turned straight onto it
    SDL_Rect directArea_{0, 0, 0, 0};  // the logical space on it, output pixels
    // The tiles this frame and the one before drew on over the backdrop of that target (touchedOn_),
    // unless touchedAll_; heldBackdrop_: the target held the backdrop before this frame's
    // sprites, and restoreTouched_: this frame may restore just touchedBefore_.
    static constexpr int kTile = 32;  // output pixels a side
    std::vector<uint8_t> touched_, touchedBefore_;  // tilesW_ x tilesH_ tiles, row by row
    int tilesW_ = 0, tilesH_ = 0;
    SDL_Surface* touchedOn_ = nullptr;
    bool touchedAll_ = true, heldBackdrop_ = false, restoreTouched_ = false;
    // Drawing by tiles: this frame's pictures and each tile's fingerprint of what covers it, and
    // the fingerprints of the frame on the target (valid while shownTilesValid_).
    std::vector<Part> pictures_, lastPictures_;
    size_t uiBase_ = 0;                    // pictures_ from here on are ui_'s, one each
    std::vector<uint64_t> tileKeys_, shownTileKeys_;
    std::vector<uint8_t> dirty_;           // per tile: 0 the same, 1 changed, 2 taken into a box
    std::vector<int> patch_;               // tiles of a patch being gathered
    uint64_t wideKey_ = 0, shownWideKey_ = 0;  // what every pixel depends on (sizes, backdrop)
    bool shownTilesValid_ = false;
    bool freshShown_ = false;              // the frame on the target has fresh pictures (see Part)
    bool drewParts_ = false;
    std::vector<SDL_Rect> parts_;          // the tile rectangles the last frame drew
    SDL_Rect partClip_{0, 0, 0, 0};        // the one being drawn now (output pixels), while inPart_
    bool inPart_ = false;
    // The renderer's clip, when it has one, is the one DirectClip gives (the tile rectangle, a
    // scroll view's clip), so direct drawing keeps to it by itself; itemClip_: the scroll view's,
    // output pixels, while itemClipOn_.
    bool clipMirrored_ = false;
    SDL_Rect itemClip_{0, 0, 0, 0};
    bool itemClipOn_ = false;
    int mirrorScale_ = 0;                  // output pixels per logical one when clips can be mirrored; 0: not
    int partScale_ = 1;                    // output pixels per logical pixel while drawing by tiles
    const SDL_Rect* expected_ = nullptr;   // the reach of the picture being drawn, checked by TouchPixels
    bool missed_ = false;
    bool checkReach_ = false;              // pictures_ describe this frame: each draw is checked against its reach
    long long partFrames_ = 0, reachMisses_ = 0;
    PictureStore& store_;
    HiddenCells hidden_;
    bool hiding_ = true;
    int drawingItem_ = -1;                 // the world item DrawSprite draws now (world_), or -1
    std::vector<SDL_Rect> pieces_;         // DrawUnhidden's and RestoreBackdrop's
    bool economies_ = true;
    bool turnSteps_ = true;
    float density_ = 1;
    engine::Vec2 screen_{engine::kRefWidth, engine::kRefHeight};  // logical size drawn in, per frame
    uint64_t frame_ = 0;
    SvgCache sprites_;
    TextCache text_;
    std::unordered_map<std::string, Shape> shapes_;
    size_t shapeBytes_ = 0;
    std::unordered_map<const engine::ScratchOff*, Scratch> scratches_;
    SDL_Texture* dot_ = nullptr;
    std::vector<engine::SpriteRenderer*> renderers_;  // reused every frame
    std::vector<engine::Image*> images_;
    std::string shapeKey_, scratchKey_;
    TextCache::Request textRequest_;
    std::unordered_map<std::string, engine::FittedText> fits_;
    std::string fitKey_;
    std::vector<engine::ParticleBurst*> bursts_;
    std::vector<WorldItem> world_;
    std::vector<StillKey> stillKeys_;       // last frame's leading world items
    std::vector<uint32_t> stillFrames_;     // frames each of them has been drawn unchanged
    Backdrop backdrop_;
    size_t backdropDrawn_ = 0;
    int backdropsMade_ = 0;
    std::vector<engine::UIDrawItem> ui_;    // reused every frame
    std::vector<SvgCache::WarmRequest> warmRequests_;
    std::string warmScene_;
    std::unordered_set<std::string> warmedShapes_;  // shape keys warmed in this scene
    uint64_t warmScanAt_ = 0;               // the runtime's frame of the last look over the scene
    uint64_t warmEvery_ = 30;               // frames from one look to the next
    uint64_t warmVersion_ = 0;              // the runtime's hierarchy version at the last look
    bool warmScanned_ = false;
    uint64_t shownKey_ = 0;                 // the fingerprint of the frame last drawn whole
    bool shownKeyValid_ = false;
    bool uiCollected_ = false;              // ui_ was collected by FrameKey for this frame
    std::vector<uint64_t> uiKeys_;          // and each item's UiKey, while uiKeysValid_
    bool uiKeysValid_ = false;
    bool worldCollected_ = false;           // and world_
    std::string firstFrameScene_;           // the scene whose first frame was warmed
    int64_t firstFrameAt_ = 0;              // the runtime's frame it was drawn in
};

}  // namespace platform
