#include "platform/sdl/Painter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/text_fit.h"
#include "platform/sdl/ShapeSvg.h"
#include "platform/sdl/SurfaceOps.h"

namespace platform {

using engine::Color;
using engine::kRefHeight;
using engine::kRefWidth;

namespace {
constexpr uint64_t kShapeFrames = 600;    // a shape unused this long is freed

// A plain rectangle (square corners, no border, no shadow) looks the same drawn from a picture a
// few pixels wide and stretched, and a solid one from a few pixels tall too: a whole-screen
// backdrop then costs nothing to rasterize.
bool PlainShape(const engine::ShapeStyle& s) {
    return !(s.cornerRadius > 0 || s.shadow || (s.borderWidth > 0 && s.border.a > 0));
}
bool SolidShape(const engine::ShapeStyle& s) {
    return s.top.r == s.bottom.r && s.top.g == s.bottom.g && s.top.b == s.bottom.b && s.top.a == s.bottom.a;
}
void PlainShapeSize(const engine::ShapeStyle& s, int& w, int& h) {
    if (!PlainShape(s)) return;
    constexpr int kPlain = 4;
    w = std::min(w, kPlain);
    if (SolidShape(s)) h = std::min(h, kPlain);
}
// While a window is being resized every panel is made afresh each frame; past this many bytes the
// ones the last frame did not draw go at once.
constexpr size_t kShapeBudget = 64u << 20;
constexpr uint64_t kScratchFrames = 120;
constexpr int kMaxTexture = 4096;
// Software renderers get turned and sized copies of a picture made ahead; these steps bound how many.
constexpr int kMaxTurnStep = 4;    // degrees
constexpr float kWidthSteps = 32;  // of a turning sprite's full width

// The whole degrees a software target turns a picture by, with the economies: coarser steps only
// for small pictures, so that no point of the picture moves more than about a pixel between two.
int SteppedDegrees(double screenAngle, float fullW, float h, float density) {
    const int step = std::clamp(static_cast<int>(57.3f / std::max(1.0f, std::max(fullW, h) * density)), 1, kMaxTurnStep);
    return static_cast<int>(std::lround(screenAngle / step)) * step;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
// Drawn in its own colours: no tint to multiply them by.
bool PlainTint(const engine::Color& c) { return Byte(c.r) == 255 && Byte(c.g) == 255 && Byte(c.b) == 255; }
// a * b / 255, as SDL's software renderer modulates a channel.
uint32_t Div255Byte(uint32_t a, uint32_t b) { return a * b / 255; }

// Screen angles: the world's z rotation is counter-clockwise with y up; SDL turns clockwise with y down.
double ScreenAngle(float worldDegrees) {
    double a = std::fmod(-static_cast<double>(worldDegrees), 360.0);
    if (a < 0) a += 360;
    return (a < 1e-3 || a > 360 - 1e-3) ? 0.0 : a;
}

// UI angles: the UI's y runs down, so a positive z turn already runs clockwise on screen, as the
// transforms place the children of a turned element; SDL's sense is the same.
double UiScreenAngle(float worldDegrees) { return ScreenAngle(-worldDegrees); }

SDL_FRect ToFRect(const engine::Rect2& r) { return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y}; }

// Where a UI element turns about on this screen: its pivot inside the rectangle it is drawn in
// (its position moved as its screen anchor moves it, like the rectangle).
SDL_FPoint DrawnPivot(const engine::Component& c, const engine::Rect2& drawn) {
    engine::Vec2 pivot{0.5f, 0.5f};
    if (auto* ui = c.GetComponent<engine::UIRect>()) pivot = ui->pivot;
    return {drawn.min.x + pivot.x * (drawn.max.x - drawn.min.x), drawn.min.y + pivot.y * (drawn.max.y - drawn.min.y)};
}

// The logical size the renderer draws in (the screen's shape; the reference without one).
engine::Vec2 LogicalSize(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(r, &w, &h);
    if (w <= 0 || h <= 0) return {kRefWidth, kRefHeight};
    return {static_cast<float>(w), static_cast<float>(h)};
}

bool OffScreen(const SDL_FRect& d, engine::Vec2 screen) {
    // Generous: a rotated picture may reach out by its diagonal.
    float reach = std::max(d.w, d.h);
    return d.x + d.w + reach < 0 || d.y + d.h + reach < 0 || d.x - reach > screen.x || d.y - reach > screen.y;
}

// A UI picture drawn unturned covers its rectangle and no more (a shape's shadow reaches `margin`
// past it): one wholly off the screen, such as a panel waiting above it to slide in, is neither
// made nor drawn. A turned one may reach out by its diagonal.
bool UiOffScreen(const SDL_FRect& d, double angle, float margin, engine::Vec2 screen) {
    if (angle != 0) return OffScreen(d, screen);
    return d.x + d.w + margin <= 0 || d.y + d.h + margin <= 0 || d.x - margin >= screen.x || d.y - margin >= screen.y;
}

// A label lies centred on its rect's height and, unturned, reaches above and below it by a line
// or so at most (sideways, unwrapped, it may run further): one whose rect is farther off the
// screen (a label of a panel waiting above it) is not laid out. Turned, by its diagonal.
bool TextOffScreen(const SDL_FRect& d, double angle, float linePx, engine::Vec2 screen) {
    if (angle != 0) return OffScreen(d, screen);
    const float across = std::max(d.w, d.h), down = std::max(d.h, 2 * linePx);
    return d.x + d.w + across < 0 || d.y + d.h + down < 0 || d.x - across > screen.x || d.y - down > screen.y;
}

bool Inside(const SDL_Rect& r, const SDL_Rect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

// SDL_HasIntersection without the call, for loops over every picture of a frame.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

int Px(float logical, float density) { return std::clamp(static_cast<int>(std::lround(logical * density)), 1, kMaxTexture); }

// Where an image's picture lands inside its rectangle: the whole rectangle, or with its aspect
// kept, the largest fit in the middle. Drawing and warming ask for the same size this way.
SDL_FRect DrawnRect(const engine::Image& img, const SDL_FRect& rect) {
    const engine::Sprite* s = img.sprite.get();
    if (!s || !img.preserveAspect || s->width <= 0 || s->height <= 0) return rect;
    float k = std::min(rect.w / s->width, rect.h / s->height);
    SDL_FRect dst{0, 0, s->width * k, s->height * k};
    dst.x = rect.x + (rect.w - dst.w) / 2;
    dst.y = rect.y + (rect.h - dst.h) / 2;
    return dst;
}

bool IsSoftware(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// Where the logical drawing space lies in the renderer's output, in output pixels, placed as
// SDL 2 letterboxes it (whole pixels, centred); false when SDL would place it otherwise.
bool LogicalArea(SDL_Renderer* r, int outW, int outH, SDL_Rect& area) {
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(r, &lw, &lh);
    area = {0, 0, outW, outH};
    if (lw <= 0 || lh <= 0) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(r, &sx, &sy);
        return sx == 1 && sy == 1;
    }
    if (SDL_RenderGetIntegerScale(r)) return false;
    float want = static_cast<float>(lw) / static_cast<float>(lh), real = static_cast<float>(outW) / static_cast<float>(outH);
    if (std::fabs(want - real) >= 0.0001f) {
        if (want > real) {
            area.h = static_cast<int>(std::floor(lh * (static_cast<float>(outW) / static_cast<float>(lw))));
            area.y = (outH - area.h) / 2;
        } else {
            area.w = static_cast<int>(std::floor(lw * (static_cast<float>(outH) / static_cast<float>(lh))));
            area.x = (outW - area.w) / 2;
        }
    }
    // What SDL reports back must agree (it would not with another letterbox mode).
    SDL_Rect vp;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(r, &vp);
    SDL_RenderGetScale(r, &sx, &sy);
    return vp.x == static_cast<int>(std::floor(area.x / sx)) && vp.y == static_cast<int>(std::floor(area.y / sy));
}

// The pixels a software renderer draws into can take a turned picture straight from us.
bool TakesTurnedPictures(const SDL_Surface* s) {
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u &&
           s->format->Bmask == 0x000000FFu && !SDL_MUSTLOCK(s);
}
}  // namespace

Painter::Painter(SDL_Renderer* renderer) : Painter(renderer, IsSoftware(renderer)) {}

Painter::Painter(SDL_Renderer* renderer, bool exact, PictureStore& store)
    : renderer_(renderer),
      exact_(exact),
      software_(IsSoftware(renderer)),
      store_(store),
      sprites_(renderer, exact, store),
      text_(renderer, store) {}

Painter::~Painter() {
    for (auto& [k, s] : shapes_) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        SDL_FreeSurface(s.onto.pixels);
    }
    for (auto& [k, e] : scratches_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        SDL_FreeSurface(e.source);
        SDL_FreeSurface(e.masked);
    }
    if (dot_) SDL_DestroyTexture(dot_);
    DropBackdrop();
}

// ---- frame -----------------------------------------------------------------------------------

void Painter::UpdateDensity() {
    screen_ = LogicalSize(renderer_);
    direct_ = nullptr;
    mirrorScale_ = 0;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        density_ = 1;
        return;
    }
    density_ = std::clamp(std::min(w / screen_.x, h / screen_.y), 0.25f, 4.0f);
    // A software renderer's own pixels (the window's, or the surface it was made for) take turned
    // pictures straight from the painter: no turned copy is made, kept or copied again.
    if (exact_ && software_ && directOn_ && LogicalArea(renderer_, w, h, directArea_)) {
        SDL_Surface* s = into_;
        if (!s)
            if (SDL_Window* win = SDL_RenderGetWindow(renderer_)) s = SDL_GetWindowSurface(win);
        if (TakesTurnedPictures(s) && s->w == w && s->h == h) direct_ = s;
    }
    // Clips can be mirrored for direct drawing where logical pixels are whole output pixels.
    if (direct_ && directArea_.x == 0 && directArea_.y == 0 && directArea_.w == direct_->w &&
        directArea_.h == direct_->h) {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        const int k = static_cast<int>(std::lround(sx));
        if (sx == sy && k >= 1 && sx == static_cast<float>(k) && std::fabs(density_ - sx) <= 1e-4f) mirrorScale_ = k;
    }
}

SDL_Surface* Painter::DirectTarget() const {
    // (A clip the painter set and mirrors in DirectClip is kept to by direct drawing itself;
    // any other leaves the drawing to SDL.)
    if (!direct_ || SDL_GetRenderTarget(renderer_) || (SDL_RenderIsClipEnabled(renderer_) && !clipMirrored_))
        return nullptr;
    return direct_;
}

void Painter::Draw(engine::Runtime& rt) { DrawFrame(rt, true); }

void Painter::DrawWorldOnly(engine::Runtime& rt) {
    shownKeyValid_ = false;  // the target no longer holds the frame last shown
    shownTilesValid_ = false;
    DrawFrame(rt, false);
}

// ---- still frames ---------------------------------------------------------------------------

namespace {

// A hash over plain values, strings and floats (whose bits are hashed, so -0 and 0 differ: a
// harmless redraw at worst), eight bytes a step.
struct KeyHash {
    uint64_t h = 0xcbf29ce484222325ull;
    void Word(uint64_t w) {
        h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (; n >= 8; n -= 8, b += 8) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            Word(w);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, b, n);
        Word(rest ^ (static_cast<uint64_t>(n) << 56));
    }
    template <typename T>
    KeyHash& operator<<(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
        return *this;
    }
    KeyHash& operator<<(const std::string& s) {
        *this << s.size();
        Bytes(s.data(), s.size());
        return *this;
    }
    KeyHash& operator<<(const engine::Color& c) { return *this << c.r << c.g << c.b << c.a; }
    KeyHash& operator<<(engine::Vec2 v) { return *this << v.x << v.y; }
    KeyHash& operator<<(const engine::Rect2& r) { return *this << r.min << r.max; }
    KeyHash& operator<<(const engine::SpriteRef& s) {
        if (!s) return *this << 0;
        return *this << s->path << s->width << s->height << s->pivot;
    }
};

// Everything one world sprite's or one UI element's pixels depend on.
uint64_t WorldKey(const engine::SpriteRenderer& sr, const engine::SpritePlacement& pl, int layer, int order, float z) {
    KeyHash k;
    k << sr.sprite << sr.color << layer << order << z << pl.at << pl.w << pl.h << pl.fullW << pl.pivot << pl.flipX
      << pl.flipY << pl.angle;
    return k.h;
}

// `snap` (output pixels per logical pixel, or 0): the target takes upright pictures on whole
// output pixels (see Painter::SnapsUi), so a picture's place counts by the pixel it lands on and a
// slow glide (a pointing hand) changes the frame only when it reaches the next pixel.
// `form` (when asked for): the same key without where a snapped picture lands, or 0 when the
// picture is not snapped.
uint64_t UiKey(const engine::UIDrawItem& it, float snap, uint64_t* form = nullptr) {
    KeyHash k;
    const engine::Graphic& g = *it.graphic;
    // (Asked of every element every frame: the exact type first, a cast only for a type derived from them.)
    const engine::Image* img = nullptr;
    const engine::Text* text = nullptr;
    if (typeid(g) == typeid(engine::Image)) img = static_cast<const engine::Image*>(&g);
    else if (typeid(g) == typeid(engine::Text)) text = static_cast<const engine::Text*>(&g);
    else if (!(img = dynamic_cast<const engine::Image*>(&g))) text = dynamic_cast<const engine::Text*>(&g);
    const bool scratched = img && it.scratch && it.scratch->enabled();
    // Drawn as DrawImage draws an upright picture whose fill is whole: copied at its own pixel
    // size onto the pixel its corner rounds to (by CopyUi, or by Blit's rounding): what it draws
    // is the picture its size chooses, copied at that many pixels, onto that pixel.
    long atX = 0, atY = 0;
    const bool snapped = snap > 0 && img && img->sprite && !scratched && it.rotation == engine::Quat(1, 0, 0, 0) &&
                         (img->fillMethod == engine::Image::Fill::None || !(img->fillAmount < 1));
    if (snapped) {
        const SDL_FRect rect = ToFRect(it.rect);
        const SDL_FRect dst = DrawnRect(*img, rect);
        atX = std::lround(dst.x * snap), atY = std::lround(dst.y * snap);
        k << 's' << Px(dst.w, snap) << Px(dst.h, snap) << SvgCache::BucketFor(*img->sprite, dst.w * snap, dst.h * snap);
    } else {
        k << it.rect;
    }
    k << it.alpha << it.clipped;
    if (it.clipped) k << it.clip;
    // (The world rotation the walk found: its angle on screen is a function of it.)
    k << g.color << it.rotation;
    if (it.uiRect) k << it.uiRect->pivot;
    if (img) {
        const engine::ShapeStyle& st = img->shape;
        k << 'i' << img->sprite << img->drawShape << img->fillMethod << img->fillAmount << img->preserveAspect
          << st.cornerRadius << st.top << st.bottom << st.border << st.borderWidth << st.shadow;
        if (scratched) k << it.scratch->maskVersion();
    } else if (const engine::Text* t = text) {
        k << 't' << t->text << t->fontSize << t->minSize << t->font << t->align << t->wrap << t->outline;
    }
    if (form) *form = snapped ? k.h : 0;
    if (snapped) k << atX << atY;
    return k.h;
}

}  // namespace

uint64_t Painter::FrameKey(engine::Runtime& rt, bool& moving) {
    KeyHash k;
    moving = false;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    k << ow << oh << LogicalSize(renderer_) << density_ << rt.comfort().textScale;
    engine::Camera* cam = rt.mainCamera();
    k << (cam != nullptr);
    if (cam) {
        // the list DrawWorld would collect: it takes this one instead in the same frame
        CollectWorld(rt, *cam);
        worldCollected_ = true;
        k << cam->background;
        for (const WorldItem& it : world_) {
            if (it.burst) continue;  // (moving: below)
            if (it.sprite->GetComponent<engine::SpriteOutline>()) moving = true;
            k << WorldKey(*it.sprite, it.placement, it.layer, it.order, it.z);
        }
    } else {
        rt.FindObjectsOfType(bursts_);
    }
    for (engine::ParticleBurst* pb : bursts_)  // in the world and in canvases alike
        if (pb->enabled() && !pb->particles().empty()) moving = true;
    // The focus ring and the pad's pointer, drawn over everything, move without anything else doing so.
    engine::Rect2 ring;
    engine::Vec2 pointer;
    const bool hasRing = rt.events().FocusRing(ring), hasPointer = rt.events().PadPointerAt(pointer);
    k << hasRing << hasPointer;
    if (hasRing) k << ring;
    if (hasPointer) k << pointer;
    // the list DrawUI would collect: it takes this one instead in the same frame
    rt.events().CollectDrawList(ui_);
    uiCollected_ = true;
    const float snap = SnapsUi() ? density_ : 0;
    uiKeys_.resize(ui_.size());  // kept for the tiles of the frame drawn now
    uiForms_.resize(ui_.size());
    for (size_t j = 0; j < ui_.size(); ++j) {
        const engine::UIDrawItem& it = ui_[j];
        uiForms_[j] = 0;
        uiKeys_[j] = it.hasRect && it.graphic ? UiKey(it, snap, &uiForms_[j]) : 0;
        if (it.hasRect && it.graphic) k << uiKeys_[j];
    }
    uiKeysValid_ = true;
    return k.h;
}

bool Painter::Unchanged(engine::Runtime& rt) {
    UpdateDensity();
    bool moving = false;
    const uint64_t key = FrameKey(rt, moving);
    // (A frame with fresh pictures is drawn once more: see Painter::Part.)
    const bool same = economies_ && shownKeyValid_ && !moving && key == shownKey_ && !freshShown_;
    // The caller draws whenever this is false: the key then names the frame it draws (and the
    // UI list collected for it is the one drawn). Nothing drawn: that list is not kept.
    shownKey_ = key;
    shownKeyValid_ = !moving;
    if (same) uiCollected_ = worldCollected_ = uiKeysValid_ = false;
    return same;
}

void Painter::DrawFrame(engine::Runtime& rt, bool ui) {
    UpdateDensity();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the letterbox bars
    engine::Camera* mainCamera = rt.mainCamera();
    // This frame's lists, unless the fingerprint collected them already.
    if (mainCamera && !worldCollected_) CollectWorld(rt, *mainCamera);
    worldCollected_ = false;
    if (!mainCamera) world_.clear();
    const size_t settled = mainCamera ? SettledItems() : 0;
    backdropDrawn_ = 0;
    WarmFirstFrame(rt, ui);
    if (ui) {
        if (!uiCollected_) {
            rt.events().CollectDrawList(ui_);
            uiKeysValid_ = false;
        }
        uiCollected_ = true;  // DrawUI takes it
    }
    const Color background = mainCamera ? mainCamera->background : Color{0, 0, 0, 1};
    drewParts_ = false;
    parts_.clear();
    unsettled_.clear();
    // Drawn by tiles when only some of them changed; a frame that cannot be is drawn whole.
    bool tiles = ui && CollectParts(rt, settled, background, mainCamera != nullptr);
    if (mainCamera) PlanHidden(settled);
    else hidden_.Clear();
    bool partsTried = false;
    bool freshNow = false;
    if (tiles)
        for (const Part& p : pictures_) freshNow = freshNow || (p.fresh && p.reach.w > 0);
    if (tiles) {
        bool drawn = DrawParts(settled, background, mainCamera != nullptr, partsTried);
        if (drawn) {
            uiCollected_ = false;
            shownTileKeys_.swap(tileKeys_);
            shownWideKey_ = wideKey_;
            freshShown_ = freshNow;
            RedrawUnsettled();
            EndFrame();
            return;
        }
    }

    // The world's background fills the whole logical area; a software target it wholly covers
    // is not filled with black first (a whole-screen fill a frame for nothing).
    // What the last frame drew over the backdrop, for restoring just that (see DrawBackdropOnto);
    // after a try at tiles that went wrong, all of it.
    restoreTouched_ = heldBackdrop_ && !touchedAll_ && direct_ && touchedOn_ == direct_ && !partsTried;
    touchedBefore_.swap(touched_);
    touchedAll_ = false;
    heldBackdrop_ = false;
    touchedOn_ = direct_;
    if (direct_) {
        tilesW_ = (direct_->w + kTile - 1) / kTile, tilesH_ = (direct_->h + kTile - 1) / kTile;
        if (touchedBefore_.size() != static_cast<size_t>(tilesW_ * tilesH_)) restoreTouched_ = false;
        touched_.assign(static_cast<size_t>(tilesW_ * tilesH_), 0);
    }
    if (!(mainCamera && direct_ && directArea_.x == 0 && directArea_.y == 0 && directArea_.w == direct_->w &&
          directArea_.h == direct_->h)) {
        SDL_RenderClear(renderer_);
        restoreTouched_ = false;
    }

    checkReach_ = tiles;
    missed_ = false;
    if (engine::Camera* cam = mainCamera) {
        DrawWorld(*cam, settled);
    } else {
        DropBackdrop();
        SDL_FRect all{0, 0, screen_.x, screen_.y};
        SDL_RenderFillRectF(renderer_, &all);  // black: nothing is looking at the world
        touchedAll_ = true;
    }
    if (ui) DrawUI(rt);
    checkReach_ = false;
    // The next frame may redraw just the tiles that change from this one, when every picture
    // stayed within where it was expected to draw.
    if (missed_) ++reachMisses_;
    shownTilesValid_ = tiles && !missed_;
    freshShown_ = tiles && freshNow;
    if (shownTilesValid_) {
        shownTileKeys_.swap(tileKeys_);
        shownWideKey_ = wideKey_;
        RedrawUnsettled();
    }
    EndFrame();
}

void Painter::RedrawUnsettled() {
    // Their tiles no longer match what the next frame expects there, so it draws them again.
    for (size_t i : unsettled_) {
        const SDL_Rect& r = pictures_[i].reach;
        if (r.w <= 0 || r.h <= 0) continue;
        for (int ty = r.y / kTile; ty <= (r.y + r.h - 1) / kTile; ++ty)
            for (int tx = r.x / kTile; tx <= (r.x + r.w - 1) / kTile; ++tx)
                if (const size_t t = static_cast<size_t>(ty * tilesW_ + tx); t < shownTileKeys_.size())
                    shownTileKeys_[t] = 0;  // no tile's fingerprint (an empty one starts elsewhere)
        freshShown_ = true;
    }
    unsettled_.clear();
}

// ---- warming --------------------------------------------------------------------------------

namespace {
#ifdef TANKFUL_SINGLE_THREAD
constexpr bool kWorkerThreads = false;  // (the browser build) pictures are rasterized when first drawn
#else
constexpr bool kWorkerThreads = true;
#endif
}  // namespace

void Painter::Warm(engine::Runtime& rt, double budgetMs) {
    if (!kWorkerThreads) return;
    // Not before half a second after the first frame: the frames right after a start (or a new
    // scene's first) keep the processor, and a game closed at once waits for no picture it
    // never showed.
    constexpr int64_t kAfterFirstFrame = 30;
    if (frame_ == 0 || rt.time.frameCount < firstFrameAt_ + kAfterFirstFrame) return;
    auto start = std::chrono::steady_clock::now();
    // A look over the scene costs as much as drawing a few small pictures, so a scene that keeps
    // still is looked over less and less often: each look that finds nothing new to warm doubles
    // the wait, up to kQuietRescanFrames. Anything shown, hidden or moved to another parent
    // brings the wait back to kRescanFrames.
    constexpr uint64_t kRescanFrames = 30, kQuietRescanFrames = 480;
    uint64_t now = static_cast<uint64_t>(rt.time.frameCount);
    const uint64_t version = rt.HierarchyVersion();
    if (version != warmVersion_) warmEvery_ = kRescanFrames;
    if (!warmScanned_ || warmScene_ != rt.sceneName() || now >= warmScanAt_ + warmEvery_ || now < warmScanAt_) {
        if (warmScene_ != rt.sceneName()) warmedShapes_.clear(), warmEvery_ = kRescanFrames;
        warmScanned_ = true;
        warmScene_ = rt.sceneName();
        warmScanAt_ = now;
        size_t queued = CollectWarmRequests(rt);
        queued += sprites_.Warm(warmRequests_);
        warmRequests_.clear();
        warmEvery_ = queued > 0 || version != warmVersion_ ? kRescanFrames : std::min(2 * warmEvery_, kQuietRescanFrames);
        warmVersion_ = version;
    }
    auto left = [&] {
        return budgetMs - std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    sprites_.PumpWarmed(std::max(0.0, left()));
    std::string key;
    SDL_Surface* surf = nullptr;
    while (left() > 0 && sprites_.PopWarmedText(key, surf)) {
        if (!surf || shapes_.count(key)) {
            SDL_FreeSurface(surf);  // a failed one is left to the draw, which makes it as ever
            continue;
        }
        Shape sh;
        sh.lastUsed = frame_;
        sh.bytes = static_cast<size_t>(surf->w) * surf->h * 4;
        sh.texture = MakeTexture(renderer_, surf);
        if (!sh.texture) continue;
        shapeBytes_ += sh.bytes;
        shapes_[key] = sh;
    }
}

void Painter::WarmFirstFrame(engine::Runtime& rt, bool ui) {
    if (!kWorkerThreads || (frame_ > 0 && firstFrameScene_ == rt.sceneName())) return;
    firstFrameScene_ = rt.sceneName();
    firstFrameAt_ = rt.time.frameCount;
    // What this frame will draw, at the sizes it will ask for: the world's visible sprites and the
    // UI's pictures and shaped faces. Each draw then takes its picture from the workers (or makes
    // it itself if none has started on it yet), so the frame costs the biggest picture, not the sum.
    warmRequests_.clear();
    if (engine::Camera* cam = rt.mainCamera()) {
        rt.FindObjectsOfType(renderers_);
        for (engine::SpriteRenderer* sr : renderers_) {
            if (!sr->enabled() || !sr->visible || !sr->sprite) continue;
            const auto pl = engine::SpritePlacement::Of(*sr, *cam);
            if (pl.w < 0.25f || pl.h < 0.25f) continue;
            SDL_FRect dst{pl.at.x - pl.pivot.x, pl.at.y - pl.pivot.y, pl.w, pl.h};
            if (OffScreen(dst, screen_)) continue;
            warmRequests_.push_back({sr->sprite, pl.fullW * density_, pl.h * density_});
        }
    }
    // The world's go first: the water and the sand are the slowest pictures of a start, and the
    // workers start on them before the UI's shapes.
    sprites_.Warm(warmRequests_, true);
    warmRequests_.clear();
    if (ui) {
        rt.events().CollectDrawList(ui_);
        for (const engine::UIDrawItem& it : ui_) {
            if (!it.hasRect || !it.graphic || !Seen(it.alpha)) continue;
            auto* img = dynamic_cast<const engine::Image*>(it.graphic);
            if (!img) continue;
            SDL_FRect rect = ToFRect(it.rect);
            if (rect.w <= 0 || rect.h <= 0) continue;
            const float margin = img->sprite ? 0.0f : ShapeMargin(img->shape, density_) / density_;
            if (UiOffScreen(rect, UiScreenAngle(img->transform().eulerAngles().z), margin, screen_)) continue;
            if (auto* so = img->GetComponent<engine::ScratchOff>(); so && so->enabled()) continue;
            if (img->sprite) {
                SDL_FRect drawn = DrawnRect(*img, rect);
                warmRequests_.push_back({img->sprite, drawn.w * density_, drawn.h * density_});
            } else if (img->drawShape) {
                int w = Px(rect.w, density_), h = Px(rect.h, density_);
                PlainShapeSize(img->shape, w, h);
                ShapeKey(shapeKey_, img->shape, w, h, density_);
                if (shapes_.count(shapeKey_)) continue;
                float m = ShapeMargin(img->shape, density_);
                size_t bytes = static_cast<size_t>((w + 2 * m) * (h + 2 * m)) * 4;
                sprites_.WarmText(shapeKey_, ShapeSvg(img->shape, w, h, density_), bytes, true);
            }
        }
    }
    sprites_.Warm(warmRequests_, true);
    warmRequests_.clear();
    // While the workers make those, this thread lays out the frame's labels (fonts cannot be
    // shared between threads): the draw then finds them made.
    if (!ui) return;
    for (const engine::UIDrawItem& it : ui_) {
        if (!it.hasRect || !it.graphic || !Seen(it.alpha)) continue;
        if (it.clipped && (std::ceil(it.clip.max.x) <= std::floor(it.clip.min.x) ||
                           std::ceil(it.clip.max.y) <= std::floor(it.clip.min.y)))
            continue;  // scrolled wholly out of its view: not drawn
        if (auto* text = dynamic_cast<const engine::Text*>(it.graphic)) LabelFor(*text, ToFRect(it.rect));
    }
}

size_t Painter::CollectWarmRequests(engine::Runtime& rt) {
    warmRequests_.clear();
    size_t shapes = 0;
    // UI images at the size DrawImage would ask for with the rect they have now.
    rt.FindObjectsOfType(images_, true);
    for (engine::Image* img : images_) {
        if (!img->sprite || img->IsDestroying()) continue;
        if (auto* so = img->GetComponent<engine::ScratchOff>(); so && so->enabled()) continue;  // not cached
        auto* ui = img->GetComponent<engine::UIRect>();
        if (!ui) continue;
        SDL_FRect drawn = DrawnRect(*img, ToFRect(ui->ScreenRect()));
        if (drawn.w <= 0 || drawn.h <= 0) continue;
        warmRequests_.push_back({img->sprite, drawn.w * density_, drawn.h * density_});
    }
    // Shaped panels and buttons of closed panels, at their rect size, each once per scene (a
    // warmed face nobody shows is freed after a while and not made again and again).
    for (engine::Image* img : images_) {
        if (img->sprite || !img->drawShape || img->IsDestroying()) continue;
        if (auto* so = img->GetComponent<engine::ScratchOff>(); so && so->enabled()) continue;
        auto* ui = img->GetComponent<engine::UIRect>();
        if (!ui) continue;
        SDL_FRect rect = ToFRect(ui->ScreenRect());
        if (rect.w <= 0 || rect.h <= 0) continue;
        int w = Px(rect.w, density_), h = Px(rect.h, density_);
        PlainShapeSize(img->shape, w, h);
        ShapeKey(shapeKey_, img->shape, w, h, density_);
        if (shapes_.count(shapeKey_) || warmedShapes_.count(shapeKey_)) continue;
        warmedShapes_.insert(shapeKey_);
        float m = ShapeMargin(img->shape, density_);
        size_t bytes = static_cast<size_t>((w + 2 * m) * (h + 2 * m)) * 4;
        sprites_.WarmText(shapeKey_, ShapeSvg(img->shape, w, h, density_), bytes);
        ++shapes;
    }
    // World sprites at the size DrawSprite would ask for (the unturned width).
    if (engine::Camera* cam = rt.mainCamera()) {
        rt.FindObjectsOfType(renderers_, true);
        for (engine::SpriteRenderer* sr : renderers_) {
            if (!sr->sprite || sr->IsDestroying()) continue;
            const auto pl = engine::SpritePlacement::Of(*sr, *cam);
            if (pl.w < 0.25f || pl.h < 0.25f) continue;
            warmRequests_.push_back({sr->sprite, pl.fullW * density_, pl.h * density_});
        }
    }
    return shapes;
}

void Painter::EndFrame() {
    ++frame_;
    uiKeysValid_ = false;
    sprites_.EndFrame();
    text_.EndFrame();
    bool over = shapeBytes_ > kShapeBudget;
    for (auto it = shapes_.begin(); it != shapes_.end();) {
        uint64_t idle = frame_ - it->second.lastUsed;  // 1 = drawn in the frame just ended
        if (idle > kShapeFrames || (over && idle > 1)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.onto.pixels);
            shapeBytes_ -= it->second.bytes;
            it = shapes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = scratches_.begin(); it != scratches_.end();) {
        Scratch& e = it->second;
        if (!e.owner || e.lastUsed + kScratchFrames < frame_) {
            if (e.texture) SDL_DestroyTexture(e.texture);
            SDL_FreeSurface(e.source);
            SDL_FreeSurface(e.masked);
            it = scratches_.erase(it);
        } else {
            ++it;
        }
    }
}

void Painter::Blit(SDL_Texture* tex, const SDL_Rect* src, const Quad& q, Color tint, float alpha) {
    if (!tex || !Seen(alpha) || q.dst.w <= 0 || q.dst.h <= 0) return;
    SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(tex, Byte(alpha));
    SDL_FRect dst = q.dst;
    if (exact_) {
        // Within a pixel of the texture's own size: drawn at exactly that size on whole pixels,
        // so the software renderer makes a plain blended copy instead of a scaled one.
        int tw = 0, th = 0;
        if (src) tw = src->w, th = src->h;
        else SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (std::fabs(dst.w * density_ - tw) < 1.5f && std::fabs(dst.h * density_ - th) < 1.5f) {
            dst = {std::round(dst.x * density_) / density_, std::round(dst.y * density_) / density_, tw / density_,
                   th / density_};
        }
    }
    if (touchedOn_) Touch(dst, q.angle, q.pivot);
    // The plain copy is much the faster path in the software renderer.
    if (q.angle == 0 && q.flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, tex, src, &dst);
    } else if (exact_) {
        BlitTurned(tex, src, dst, q, tint, alpha);
    } else {
        SDL_RenderCopyExF(renderer_, tex, src, &dst, q.angle, &q.pivot, q.flip);
    }
}

// SDL 2.26's software renderer misplaces turned and mirrored copies once the view is scaled or
// letterboxed (and copies whole surfaces to turn them); two textured triangles are placed right.
void Painter::BlitTurned(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, const Quad& q, Color tint,
                         float alpha) {
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_FRect uv{0, 0, 1, 1};
    if (src) uv = {static_cast<float>(src->x) / tw, static_cast<float>(src->y) / th, static_cast<float>(src->w) / tw,
                   static_cast<float>(src->h) / th};
    double rad = q.angle * engine::kDeg2Rad;
    float ca = static_cast<float>(std::cos(rad)), sa = static_cast<float>(std::sin(rad));
    float ox = dst.x + q.pivot.x, oy = dst.y + q.pivot.y;
    SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(alpha)};
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        float cx = corners[i][0], cy = corners[i][1];
        float dx = dst.x + cx * dst.w - ox, dy = dst.y + cy * dst.h - oy;
        v[i].position = {ox + dx * ca - dy * sa, oy + dx * sa + dy * ca};
        v[i].color = col;
        float u = (q.flip & SDL_FLIP_HORIZONTAL) ? 1 - cx : cx, w = (q.flip & SDL_FLIP_VERTICAL) ? 1 - cy : cy;
        v[i].tex_coord = {uv.x + u * uv.w, uv.y + w * uv.h};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex, 255, 255, 255);  // the vertex colour carries the tint
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

// ---- world pass ------------------------------------------------------------------------------

void Painter::CollectWorld(engine::Runtime& rt, const engine::Camera& cam) {
    world_.clear();
    int seq = 0;
    rt.FindObjectsOfType(renderers_);
    for (engine::SpriteRenderer* sr : renderers_) {
        if (!sr->enabled() || !sr->visible || !sr->sprite) continue;
        world_.push_back({engine::SortingLayers::Index(sr->sortingLayerName), sr->sortingOrder,
                          sr->transform().position().z, seq++, sr, nullptr, engine::SpritePlacement::Of(*sr, cam)});
    }
    rt.FindObjectsOfType(bursts_);
    for (engine::ParticleBurst* pb : bursts_) {
        if (!pb->enabled() || pb->particles().empty() || pb->gameObject().GetComponentInParent<engine::Canvas>())
            continue;
        world_.push_back({engine::SortingLayers::Index(pb->sortingLayerName), pb->sortingOrder,
                          pb->transform().position().z, seq++, nullptr, pb, {}});
    }
    // Back to front: layer, order in layer, then the farther (larger z, the camera looks along +z).
    std::sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
}

void Painter::DrawWorld(const engine::Camera& cam, size_t settled) {
    const size_t first = DrawBackdrop(cam.background, settled);
    for (size_t i = first; i < world_.size(); ++i) {
        const WorldItem& it = world_[i];
        // Checked against where it was expected to draw: drawing by tiles relies on that.
        expected_ = checkReach_ && i >= settled ? &pictures_[i - settled].reach : nullptr;
        drawingItem_ = static_cast<int>(i);
        if (it.sprite)
            DrawSprite(*it.sprite, it.placement);
        else
            DrawParticles(*it.burst, &cam);
    }
    drawingItem_ = -1;
    expected_ = nullptr;
}

// ---- the still backdrop

namespace {
// Frames a leading sprite must stay unchanged before it goes into the backdrop: a decoration
// being dragged or a sand being chosen does not make a new backdrop every frame.
constexpr uint32_t kSettleFrames = 10;
// Only the first few items are looked at; the backdrop is the water and the sand, not the fish.
constexpr size_t kMaxBackdropItems = 32;
}  // namespace

size_t Painter::SettledItems() {
    // How long each of the leading sprites has been drawn unchanged, in order: a run broken by
    // the first that moved, a particle burst, or an outline (a picked decoration).
    size_t n = std::min(world_.size(), kMaxBackdropItems);
    size_t settled = 0;
    bool unbroken = true;
    stillKeys_.resize(kMaxBackdropItems);
    stillFrames_.resize(kMaxBackdropItems, 0);
    for (size_t i = 0; i < kMaxBackdropItems; ++i) {
        StillKey key;
        const WorldItem* it = i < n ? &world_[i] : nullptr;
        bool candidate = it && it->sprite && !it->sprite->GetComponent<engine::SpriteOutline>();
        if (candidate) {
            const engine::SpritePlacement& pl = it->placement;
            const Color& c = it->sprite->color;
            key = {it->sprite->sprite.get(), pl.at.x, pl.at.y, pl.w, pl.h, pl.fullW, pl.pivot.x, pl.pivot.y,
                   pl.angle, c.r, c.g, c.b, c.a, pl.flipX, pl.flipY};
        }
        unbroken = unbroken && candidate && key == stillKeys_[i];
        stillFrames_[i] = unbroken ? stillFrames_[i] + (stillFrames_[i] < kSettleFrames) : 0;
        stillKeys_[i] = key;
        if (unbroken && stillFrames_[i] >= kSettleFrames) settled = i + 1;
    }
    return economies_ ? settled : 0;
}

size_t Painter::DrawBackdrop(Color background, size_t settled) {
    if (SDL_Surface* onto = DirectTarget()) return DrawBackdropOnto(onto, settled, background);
    if (backdrop_.pixels) DropBackdrop();  // made for a software target this frame is not drawn onto

    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Still right: drawn at this size and scale over this background, from items that are all
    // still where they were (the first `keys.size()` keys equal the settled ones).
    Backdrop& b = backdrop_;
    bool valid = b.texture && b.w == ow && b.h == oh && b.scaleX == sx && b.scaleY == sy && b.background == background &&
                 b.keys.size() <= settled && std::equal(b.keys.begin(), b.keys.end(), stillKeys_.begin());
    if (!valid || b.keys.size() < settled) {
        if (settled == 0 || !ComposeBackdrop(settled, background)) DropBackdrop();
    }
    if (!b.texture) {
        SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
        SDL_FRect all{0, 0, screen_.x, screen_.y};
        SDL_RenderFillRectF(renderer_, &all);
        return 0;
    }
    // One output pixel for each of the texture's, placed as the view places everything else.
    SDL_FRect dst{0, 0, b.w / b.scaleX, b.h / b.scaleY};
    SDL_RenderCopyF(renderer_, b.texture, nullptr, &dst);
    backdropDrawn_ = b.keys.size();
    return b.keys.size();
}

bool Painter::ComposeBackdrop(size_t count, Color background) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0 || sx <= 0 || sy <= 0) return false;
    Backdrop& b = backdrop_;
    if (b.texture && (b.w != ow || b.h != oh)) {
        SDL_DestroyTexture(b.texture);
        b.texture = nullptr;
    }
    if (!b.texture) {
        // In the software target's own format, so that copying it is a plain copy of rows.
        Uint32 format = direct_ ? direct_->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
        b.texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, ow, oh);
        if (!b.texture) return false;
        // Copied whole and opaque, pixel for pixel: no blending and no filtering to pay for.
        SDL_SetTextureBlendMode(b.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(b.texture, SDL_ScaleModeNearest);
        b.w = ow, b.h = oh;
    }
    SDL_Texture* drawingInto = SDL_GetRenderTarget(renderer_);  // the screen, or a picture of it
    if (SDL_SetRenderTarget(renderer_, b.texture) != 0) return false;
    // The target starts at the view's origin with the view's scale, so every sprite lands on
    // the same output pixels as it would in the frame.
    SDL_RenderSetScale(renderer_, sx, sy);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderClear(renderer_);
    for (size_t i = 0; i < count; ++i) DrawSprite(*world_[i].sprite, world_[i].placement);
    SDL_SetRenderTarget(renderer_, drawingInto);
    if (drawingInto) SDL_RenderSetScale(renderer_, sx, sy);
    b.scaleX = sx, b.scaleY = sy;
    b.background = background;
    b.keys.assign(stillKeys_.begin(), stillKeys_.begin() + static_cast<std::ptrdiff_t>(count));
    ++backdropsMade_;
    return true;
}

size_t Painter::DrawBackdropOnto(SDL_Surface* onto, size_t settled, Color background) {
    // On a software target the backdrop is what the target held once the settled items were
    // drawn onto it the usual way, copied out, and copied back each frame after where the frame
    // before drew over it: the same pixels as drawing them, whichever way each picture is drawn.
    Backdrop& b = backdrop_;
    if (b.texture) DropBackdrop();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    bool valid = b.pixels && b.w == onto->w && b.h == onto->h && b.pixels->format->format == onto->format->format &&
                 b.scaleX == sx && b.scaleY == sy && b.background == background && b.keys.size() <= settled &&
                 std::equal(b.keys.begin(), b.keys.end(), stillKeys_.begin());
    if (valid && b.keys.size() == settled) {
        SDL_RenderFlush(renderer_);
        // The target still holds the backdrop but where the last frame drew over it: only those
        // parts come back (a tank with a few fish redraws a tenth of the screen, not all of it).
        if (restoreTouched_) {
            // By runs of touched tiles along each row of tiles.
            for (int ty = 0; ty < tilesH_; ++ty)
                for (int tx = 0; tx < tilesW_;) {
                    if (!touchedBefore_[static_cast<size_t>(ty * tilesW_ + tx)]) {
                        ++tx;
                        continue;
                    }
                    int end = tx;
                    while (end < tilesW_ && touchedBefore_[static_cast<size_t>(ty * tilesW_ + end)]) ++end;
                    SDL_Rect r{tx * kTile, ty * kTile, (end - tx) * kTile, kTile};
                    r.w = std::min(r.w, b.w - r.x), r.h = std::min(r.h, b.h - r.y);
                    RestoreBackdrop(r);
                    tx = end;
                }
        } else {
            RestoreBackdrop({0, 0, b.w, b.h});
        }
        backdropDrawn_ = b.keys.size();
        heldBackdrop_ = true;
        std::fill(touched_.begin(), touched_.end(), 0);
        touchedAll_ = false;
        return b.keys.size();
    }
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_FRect all{0, 0, screen_.x, screen_.y};
    SDL_RenderFillRectF(renderer_, &all);
    if (settled == 0) {
        DropBackdrop();
        return 0;
    }
    for (size_t i = 0; i < settled; ++i) DrawSprite(*world_[i].sprite, world_[i].placement);
    SDL_RenderFlush(renderer_);
    if (b.pixels && (b.w != onto->w || b.h != onto->h || b.pixels->format->format != onto->format->format)) DropBackdrop();
    if (!b.pixels) b.pixels = SDL_CreateRGBSurfaceWithFormat(0, onto->w, onto->h, 32, onto->format->format);
    if (!b.pixels) {
        b.keys.clear();
        return settled;  // drawn, just not kept
    }
    CopyRows(onto, b.pixels, {0, 0, onto->w, onto->h});
    b.w = onto->w, b.h = onto->h;
    b.scaleX = sx, b.scaleY = sy;
    b.background = background;
    b.keys.assign(stillKeys_.begin(), stillKeys_.begin() + static_cast<std::ptrdiff_t>(settled));
    ++backdropsMade_;
    backdropDrawn_ = settled;
    heldBackdrop_ = true;  // the target is the backdrop now; what is drawn from here on is noted
    std::fill(touched_.begin(), touched_.end(), 0);
    touchedAll_ = false;
    return settled;
}

void Painter::Touch(const SDL_FRect& dst, double angle, SDL_FPoint pivot) {
    // The rectangle (turned about `pivot`) in output pixels, a pixel wider each way.
    TouchPixels(Reach(dst, angle, pivot, 1));
}

void Painter::TouchPixels(SDL_Rect r) {
    // Onto the target itself only (not into a texture), clipped to it, by tiles: pictures that
    // overlap (a fish's body and tail share one canvas) come back once.
    // Each picture is checked against where it was expected to draw (drawing by tiles relies on it).
    if (!touchedOn_ || SDL_GetRenderTarget(renderer_)) return;
    SDL_Rect all{0, 0, touchedOn_->w, touchedOn_->h};
    if (!SDL_IntersectRect(&r, &all, &r)) return;
    if (expected_ && !Inside(r, *expected_)) missed_ = true;
    if (touchedAll_ || touched_.size() != static_cast<size_t>(tilesW_ * tilesH_)) return;
    for (int ty = r.y / kTile; ty <= (r.y + r.h - 1) / kTile; ++ty)
        std::fill_n(touched_.begin() + ty * tilesW_ + r.x / kTile, (r.x + r.w - 1) / kTile - r.x / kTile + 1, 1);
}

void Painter::DropBackdrop() {
    heldBackdrop_ = false;
    if (backdrop_.texture) SDL_DestroyTexture(backdrop_.texture);
    if (backdrop_.pixels) SDL_FreeSurface(backdrop_.pixels);
    backdrop_.texture = nullptr;
    backdrop_.pixels = nullptr;
    backdrop_.keys.clear();
}

Painter::ExactTurn Painter::ExactTurnOf(const engine::SpritePlacement& pl, double screenAngle) const {
    // The angle goes in whole degrees (more for small pictures) and a turning fish's width in
    // 1/kWidthSteps of its full width, so a swimming fish, its beating tail and a turning one
    // reuse a few copies instead of making a new one nearly every frame.
    const float w = pl.w, h = pl.h, fullW = pl.fullW, px = pl.pivot.x, py = pl.pivot.y;
    float drawnW = w, drawnPx = px;
    int deg = static_cast<int>(std::lround(screenAngle));
    if (economies_ && turnSteps_) {
        deg = SteppedDegrees(screenAngle, fullW, h, density_);
        if (w < fullW) {
            float share = std::round(w / fullW * kWidthSteps) / kWidthSteps;
            drawnW = fullW * std::max(share, engine::SpritePlacement::kMinFacing);
            drawnPx = px / w * drawnW;
        }
    }
    ExactTurn t;
    t.pw = Px(drawnW, density_), t.ph = Px(h, density_);
    t.fullPw = std::max(t.pw, Px(fullW, density_));
    t.pivot = {std::round(drawnPx * density_), std::round(py * density_)};
    t.deg = ((deg % 360) + 360) % 360;
    return t;
}

// ---- what later pictures hide
//
// Fish are opaque inside and, in a crowded tank, lie several deep: before the frame's sprites
// are drawn, each one drawn straight onto the software target at full opacity in its own colours
// notes the cells of the target it writes wholly opaquely (platform/sdl/Hidden.h), and every
// sprite before it (and the backdrop under them all) is then drawn in the pieces of its box those
// cells leave. What covers a cell writes each of its pixels without reading what is under it, so
// the frame is the very same.

namespace {
// Below this many sprites over the backdrop, little lies deep enough for the plan to pay.
constexpr size_t kHidingSprites = 40;
// A turn drawn in one more piece walks its rows' bounds once more (it is worked out once, PlanTurn):
// worth it for some 256 pixels left out, not for fewer (bench/hidden_bench under callgrind, with
// 16-pixel cells: 300 fish take a third fewer instructions a frame, 1000 fish half; a floor of
// 0 or 1024 pixels costs 1 to 2 % more, 8 or 32-pixel cells 8 or 15 % more).
constexpr int kTurnPieceCost = 256;
}  // namespace

void Painter::PlanHidden(size_t settled) {
    hidden_.Clear();
    SDL_Surface* onto = DirectTarget();
    if (!economies_ || !hiding_ || !onto || !sprites_.exact() || world_.size() < settled + kHidingSprites) return;
    hidden_.Begin(onto->w, onto->h, directArea_);
    for (size_t i = settled; i < world_.size(); ++i) {
        const WorldItem& it = world_[i];
        if (!it.sprite) continue;  // a burst blends
        const engine::SpriteRenderer& sr = *it.sprite;
        const engine::SpritePlacement& pl = it.placement;
        // As DrawSprite draws it straight onto the target, wholly opaque where it is opaque.
        if (pl.w < 0.25f || pl.h < 0.25f || !PlainTint(sr.color) || Byte(std::clamp(sr.color.a, 0.0f, 1.0f)) != 255)
            continue;
        if (auto* outline = sr.GetComponent<engine::SpriteOutline>(); outline && outline->enabled()) continue;
        if (OffScreen({pl.at.x - pl.pivot.x, pl.at.y - pl.pivot.y, pl.w, pl.h}, screen_)) continue;
        const ExactTurn t = ExactTurnOf(pl, ScreenAngle(-pl.angle));
        if (std::min(t.pw, t.ph) < HiddenCells::kCell) continue;  // holds no cell, however turned
        SvgCache::Picture* pic = sprites_.Get(*sr.sprite, pl.fullW * density_, pl.h * density_);
        if (!pic) continue;
        // Its kept copy or the picture it is turned from, whichever is made already (a copy's
        // opaque pixels are the turn's: it is made by the same turn onto clear pixels).
        const SvgCache::KeptTurn* kept =
            sprites_.FindKeptTurn(*pic, t.pw, t.ph, pl.flipX, pl.flipY, t.deg, t.pivot, t.fullPw, true);
        const TurnSolid* solid = nullptr;
        const TurnPicture* source =
            kept ? nullptr : sprites_.FoundTurnable(*pic, t.fullPw, t.ph, pl.flipX, pl.flipY, solid);
        if (!kept && !source) continue;
        const TurnedBox box = kept ? kept->box : Turned(t.pw, t.ph, t.deg, t.pivot);
        const int x = directArea_.x + static_cast<int>(std::lround(pl.at.x * density_ - box.pivot.x));
        const int y = directArea_.y + static_cast<int>(std::lround(pl.at.y * density_ - box.pivot.y));
        if (kept)
            hidden_.CoverRows(static_cast<int>(i), kept->rows.data(), kept->pixels->h, x + kept->at.x, y + kept->at.y);
        else
            hidden_.CoverTurn(static_cast<int>(i), *source, *solid, t.deg, t.pivot, box, x, y,
                              static_cast<double>(t.pw) / t.fullPw);
    }
}

template <typename F>
void Painter::DrawUnhidden(const SDL_Rect& box, int pieceCost, F&& draw) {
    const SDL_Rect clip = DirectClip();
    SDL_Rect r;
    if (drawingItem_ < 0 || !hidden_.any() || !SDL_IntersectRect(&box, &clip, &r) ||
        !hidden_.Visible(drawingItem_, r, pieces_, pieceCost)) {
        draw(clip);
        return;
    }
    for (const SDL_Rect& piece : pieces_) draw(piece);
}

void Painter::RestoreBackdrop(const SDL_Rect& r) {
    if (!hidden_.any() || !hidden_.Visible(-1, r, pieces_)) {
        CopyRows(backdrop_.pixels, direct_, r);
        return;
    }
    for (const SDL_Rect& piece : pieces_) CopyRows(backdrop_.pixels, direct_, piece);
}

void Painter::DrawSprite(const engine::SpriteRenderer& sr, const engine::SpritePlacement& pl) {
    const engine::Sprite& s = *sr.sprite;
    const engine::Vec2 at = pl.at;
    const float w = pl.w, h = pl.h, fullW = pl.fullW, px = pl.pivot.x, py = pl.pivot.y;
    const bool flipX = pl.flipX, flipY = pl.flipY;
    if (w < 0.25f || h < 0.25f) return;

    Quad q;
    q.dst = {at.x - px, at.y - py, w, h};
    if (OffScreen(q.dst, screen_)) return;
    q.pivot = {px, py};
    q.angle = ScreenAngle(-pl.angle);
    q.flip = static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0));

    // Rasterized for the unturned width, so a fish turning round reuses one picture.
    SvgCache::Picture* pic = sprites_.Get(s, fullW * density_, h * density_);
    if (!pic) return;
    SDL_Texture* tex = pic->texture;
    Quad picture = q;  // the outline below keeps the general quad with its turn and mirroring
    float alpha = std::clamp(sr.color.a, 0.0f, 1.0f);
    // Drawn turned straight onto the software target: the source, its turn and where it lands.
    const TurnPicture* turnSource = nullptr;
    const SvgCache::KeptTurn* kept = nullptr;
    int turnDeg = 0;
    double turnSqueeze = 1;
    SDL_FPoint turnPivot{0, 0};
    TurnedBox turnBox;
    if (sprites_.exact()) {
        // Already at the drawn size, facing and angle: one plain copy in software (ExactTurnOf).
        const ExactTurn t = ExactTurnOf(pl, q.angle);
        const int pw = t.pw, ph = t.ph, fullPw = t.fullPw, deg = t.deg;
        const SDL_FPoint pivot = t.pivot;
        if (PlainTint(sr.color) && DirectTarget()) {
            // Onto the software target ourselves: a kept copy for a picture held at one angle,
            // else turned straight on. A turning fish is narrowed on the way from its whole-width
            // picture: one source for every width it passes through.
            if (!(kept = sprites_.KeptTurnFor(*pic, pw, ph, flipX, flipY, deg, pivot, fullPw, true)) &&
                (turnSource = sprites_.TurnableFor(*pic, fullPw, ph, flipX, flipY))) {
                turnDeg = deg;
                turnSqueeze = static_cast<double>(pw) / fullPw;
                turnPivot = pivot;
                turnBox = Turned(pw, ph, deg, pivot);
            }
        }
        if (!turnSource && !kept)
            if (auto* v = sprites_.Exact(*pic, pw, ph, flipX, flipY, deg, pivot, fullPw)) {
                tex = v->texture;
                float ox = at.x - v->pivotInTexture.x / density_, oy = at.y - v->pivotInTexture.y / density_;
                picture.dst = {ox, oy, v->tw / density_, v->th / density_};
                picture.pivot = {v->pivotInTexture.x / density_, v->pivotInTexture.y / density_};
                picture.flip = SDL_FLIP_NONE;
                picture.angle = 0;
            }
    }

    if (auto* outline = sr.GetComponent<engine::SpriteOutline>(); outline && outline->enabled()) {
        if (SDL_Texture* sil = sprites_.Silhouette(s, *pic)) {
            // Two rings of eight, the inner one turned half a step: reads as a smooth glow.
            float r = std::max(1.0f, outline->widthPixels);
            for (int ring = 0; ring < 2; ++ring) {
                float rr = ring == 0 ? r : r * 0.55f;
                float turn = ring == 0 ? 0.0f : engine::kPi / 8;
                for (int i = 0; i < 8; ++i) {
                    float a = turn + i * engine::kPi / 4;
                    Quad o = q;
                    o.dst.x += std::cos(a) * rr;
                    o.dst.y += std::sin(a) * rr;
                    Blit(sil, nullptr, o, outline->color, std::clamp(outline->color.a, 0.0f, 1.0f) * alpha);
                }
            }
        }
    }
    if (turnSource || kept) {
        if (!Seen(alpha)) return;
        SDL_RenderFlush(renderer_);  // what was drawn before lies under it
        const TurnedBox& box = kept ? kept->box : turnBox;
        int x = directArea_.x + static_cast<int>(std::lround(at.x * density_ - box.pivot.x));
        int y = directArea_.y + static_cast<int>(std::lround(at.y * density_ - box.pivot.y));
        if (kept) {
            // Only the part of the box the picture reaches is kept, and drawn on.
            x += kept->at.x, y += kept->at.y;
            TouchPixels({x, y, kept->pixels->w, kept->pixels->h});
            DrawUnhidden({x, y, kept->pixels->w, kept->pixels->h}, 0, [&](const SDL_Rect& clip) {
                CopyOnto(kept->pixels, kept->rows.data(), direct_, x, y, clip, Byte(alpha));
            });
            return;
        }
        TouchPixels({x, y, box.w, box.h});
        TurnPlan plan;  // worked out once for all the pieces
        if (!PlanTurn(*turnSource, turnDeg, turnPivot, turnBox, x, y, turnSqueeze, plan)) return;
        DrawUnhidden({x, y, box.w, box.h}, kTurnPieceCost,
                     [&](const SDL_Rect& clip) { DrawTurn(plan, direct_, clip, Byte(alpha)); });
        return;
    }
    // (Turned by its exact angle, not by steps: drawing by tiles would not know of a change.)
    if (expected_ && picture.angle != 0) missed_ = true;
    Blit(tex, nullptr, picture, sr.color, alpha);
}

void Painter::DrawParticles(const engine::ParticleBurst& pb, const engine::Camera* cam) {
    // Without a camera the burst belongs to the UI: its units are already logical pixels.
    float ppu = cam ? cam->PixelsPerUnit() : 1.0f;
    SDL_Texture* dot = nullptr;
    for (const auto& p : pb.particles()) {
        float px = p.size * ppu;
        if (px < 0.5f) continue;
        engine::Vec3 at = cam ? cam->WorldToScreen(p.position) : p.position;
        Quad q;
        q.dst = {at.x - px / 2, at.y - px / 2, px, px};
        if (OffScreen(q.dst, screen_)) continue;
        SDL_Texture* tex = nullptr;
        if (pb.sprite) {
            if (auto* pic = sprites_.Get(*pb.sprite, px * density_, px * density_)) tex = pic->texture;
        } else {
            tex = dot ? dot : (dot = SoftDot());
        }
        // Full for the first half of its life, then fading out.
        float life = std::max(p.life, 1e-3f);
        float fade = std::clamp((1.0f - p.age / life) * 2.0f, 0.0f, 1.0f);
        Blit(tex, nullptr, q, pb.color, std::clamp(pb.color.a, 0.0f, 1.0f) * fade);
    }
}

// ---- tiles ------------------------------------------------------------------------------------
//
// On a software target the painter knows, for every 32-pixel tile, which pictures cover it and
// what each picture's pixels depend on (a fingerprint per tile, in drawing order). A frame then
// redraws only the tiles whose fingerprint changed: the backdrop comes back there and every
// picture reaching into them is drawn again, clipped to them, in the usual order, so those
// pixels are the ones a whole drawing makes. The window shows only those tiles. A drifting fish
// behind the home list or a counting label pays for its own few tiles, not for the screen.

namespace {
// Past this share of tiles changed, the whole frame is drawn the usual way (cheaper than by parts).
constexpr int kWholeFramePercent = 75;

uint64_t TileMix(uint64_t h, uint64_t k) {
    h ^= k + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}
}  // namespace

SDL_Rect Painter::Reach(const SDL_FRect& dst, double angle, SDL_FPoint pivot, float slack) const {
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (angle != 0) {
        double rad = angle * engine::kDeg2Rad;
        float ca = static_cast<float>(std::cos(rad)), sa = static_cast<float>(std::sin(rad));
        float ox = dst.x + pivot.x, oy = dst.y + pivot.y;
        x0 = y0 = 1e30f, x1 = y1 = -1e30f;
        for (float cx : {dst.x, dst.x + dst.w})
            for (float cy : {dst.y, dst.y + dst.h}) {
                float dx = cx - ox, dy = cy - oy;
                float rx = ox + dx * ca - dy * sa, ry = oy + dx * sa + dy * ca;
                x0 = std::min(x0, rx), x1 = std::max(x1, rx), y0 = std::min(y0, ry), y1 = std::max(y1, ry);
            }
    }
    // Far off the screen stays far off (no overflow in the conversion below).
    x0 = std::clamp(x0, -1e6f, 1e6f), x1 = std::clamp(x1, -1e6f, 1e6f);
    y0 = std::clamp(y0, -1e6f, 1e6f), y1 = std::clamp(y1, -1e6f, 1e6f);
    SDL_Rect r;
    r.x = directArea_.x + static_cast<int>(std::floor(x0 * density_ - slack));
    r.y = directArea_.y + static_cast<int>(std::floor(y0 * density_ - slack));
    r.w = directArea_.x + static_cast<int>(std::ceil(x1 * density_ + slack)) - r.x;
    r.h = directArea_.y + static_cast<int>(std::ceil(y1 * density_ + slack)) - r.y;
    SDL_Rect all{0, 0, direct_ ? direct_->w : 0, direct_ ? direct_->h : 0};
    if (!SDL_IntersectRect(&r, &all, &r)) return {0, 0, 0, 0};
    return r;
}

SDL_Rect Painter::WorldReach(const WorldItem& it) const {
    // As DrawSprite places it, with room for its steps: a turning fish is drawn a little wider
    // than it stands (its width goes by steps, never under kMinFacing), a turned picture by whole
    // degrees or coarser (at most half a step off: under 4 % of its reach from the pivot), and
    // copies land on whole pixels.
    const engine::SpritePlacement& pl = it.placement;
    if (pl.w < 0.25f || pl.h < 0.25f) return {0, 0, 0, 0};
    SDL_FRect dst{pl.at.x - pl.pivot.x, pl.at.y - pl.pivot.y, pl.w, pl.h};
    if (OffScreen(dst, screen_)) return {0, 0, 0, 0};
    float k = 1;
    if (pl.w < pl.fullW && pl.fullW > 0) {
        float share = std::round(pl.w / pl.fullW * kWidthSteps) / kWidthSteps;
        k = std::max(1.0f, pl.fullW * std::max(share, engine::SpritePlacement::kMinFacing) / pl.w);
    }
    SDL_FPoint pivot{pl.pivot.x * k, pl.pivot.y};
    dst = {pl.at.x - pivot.x, pl.at.y - pivot.y, pl.w * k, pl.h};
    const double angle = ScreenAngle(-pl.angle);
    float slack = 3;
    if (angle != 0) {
        const float rx = std::max(pivot.x, dst.w - pivot.x), ry = std::max(pivot.y, dst.h - pivot.y);
        slack += 0.08f * std::sqrt(rx * rx + ry * ry) * density_;
    }
    return Reach(dst, angle, pivot, slack);
}

SDL_Rect Painter::UiReach(const engine::UIDrawItem& it) {
    // As DrawImage and DrawText place it (a shape's shadow included), a few pixels wider for
    // copies placed on whole pixels.
    if (!it.hasRect || !it.graphic || !Seen(it.alpha)) return {0, 0, 0, 0};
    const SDL_FRect rect = ToFRect(it.rect);
    SDL_Rect r{0, 0, 0, 0};
    constexpr float kSlack = 3;
    if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
        if (rect.w <= 0 || rect.h <= 0) return r;
        if (auto* so = img->GetComponent<engine::ScratchOff>(); so && so->enabled()) {
            r = Reach(rect, 0, {0, 0}, kSlack);
        } else {
            if (!img->sprite && !img->drawShape) return r;
            const float m = img->sprite ? 0.0f : ShapeMargin(img->shape, density_) / density_;
            const SDL_FRect full{rect.x - m, rect.y - m, rect.w + 2 * m, rect.h + 2 * m};
            const SDL_FPoint pivot = DrawnPivot(*img, it.rect);
            r = Reach(full, UiScreenAngle(img->transform().eulerAngles().z), {pivot.x - full.x, pivot.y - full.y}, kSlack);
        }
    } else if (auto* t = dynamic_cast<const engine::Text*>(it.graphic)) {
        const TextCache::Label* label = LabelFor(*t, rect);
        if (!label) return r;
        const float w = label->w / density_, h = label->h / density_;
        const float x = t->align == engine::Text::Align::Left    ? rect.x
                        : t->align == engine::Text::Align::Right ? rect.x + rect.w - w
                                                                 : rect.x + (rect.w - w) / 2;
        const SDL_FRect dst{x, rect.y + (rect.h - h) / 2, w, h};
        const SDL_FPoint pivot = DrawnPivot(*t, it.rect);
        r = Reach(dst, UiScreenAngle(t->transform().eulerAngles().z), {pivot.x - dst.x, pivot.y - dst.y}, kSlack);
    } else {
        return r;
    }
    if (it.clipped) {
        // Within its scroll view's clip (whole logical pixels, as DrawUI sets it), a pixel wider.
        SDL_Rect clip{directArea_.x + static_cast<int>(std::floor(it.clip.min.x) * density_) - 1,
                      directArea_.y + static_cast<int>(std::floor(it.clip.min.y) * density_) - 1, 0, 0};
        clip.w = directArea_.x + static_cast<int>(std::ceil(it.clip.max.x) * density_) + 1 - clip.x;
        clip.h = directArea_.y + static_cast<int>(std::ceil(it.clip.max.y) * density_) + 1 - clip.y;
        if (!SDL_IntersectRect(&r, &clip, &r)) return {0, 0, 0, 0};
    }
    return r;
}

bool Painter::CollectParts(engine::Runtime& rt, size_t settled, Color background, bool hasCamera) {
    pictures_.swap(lastPictures_);
    pictures_.clear();
    // Onto the whole of a software target, at a whole number of output pixels per logical one
    // that divides a tile (so a tile's clip is a rectangle of whole logical pixels).
    SDL_Surface* onto = DirectTarget();
    if (!economies_ || !onto || mirrorScale_ < 1 || kTile % mirrorScale_ != 0) return false;
    partScale_ = mirrorScale_;
    // What draws differently every frame by itself, or over everything, is drawn whole.
    for (const WorldItem& it : world_)
        if (it.burst || (it.sprite->GetComponent<engine::SpriteOutline>() &&
                         it.sprite->GetComponent<engine::SpriteOutline>()->enabled()))
            return false;
    rt.FindObjectsOfType(bursts_);
    for (engine::ParticleBurst* pb : bursts_)
        if (pb->enabled() && !pb->particles().empty()) return false;
    engine::Rect2 ring;
    engine::Vec2 pointer;
    if (rt.events().FocusRing(ring) || rt.events().PadPointerAt(pointer)) return false;

    tilesW_ = (onto->w + kTile - 1) / kTile, tilesH_ = (onto->h + kTile - 1) / kTile;
    KeyHash wide;
    wide << onto->w << onto->h << onto->format->format << density_ << screen_ << rt.comfort().textScale << hasCamera
         << background << settled << backdropsMade_ << (backdrop_.pixels != nullptr);
    wideKey_ = wide.h;

    // A picture whose fingerprint is the one it had at the same place last frame reaches as far
    // as it did (what it depends on includes where it is drawn): only changed ones are measured.
    // A snapped picture that only went to other pixels (its form the same) is drawn the way it
    // was last frame, so it is not fresh for that (see Part::form).
    auto add = [&](uint64_t key, uint64_t form, int world, int ui, auto reach) {
        Part p;
        p.key = key, p.form = form, p.world = world, p.ui = ui;
        const size_t i = pictures_.size();
        const bool same = i < lastPictures_.size() && lastPictures_[i].world == world && lastPictures_[i].ui == ui;
        const bool sameKey = same && lastPictures_[i].key == key;
        p.fresh = !(sameKey || (same && form != 0 && lastPictures_[i].form == form));
        p.reach = sameKey ? lastPictures_[i].reach : reach();
        pictures_.push_back(p);
    };
    for (size_t i = settled; i < world_.size(); ++i) {
        const WorldItem& it = world_[i];
        // Turned by whole steps (see DrawSprite): a plant swaying within one step draws the same pixels.
        engine::SpritePlacement pl = it.placement;
        const double screenAngle = ScreenAngle(-pl.angle);
        const int deg = turnSteps_ ? SteppedDegrees(screenAngle, pl.fullW, pl.h, density_)
                                   : static_cast<int>(std::lround(screenAngle));
        pl.angle = static_cast<float>(((deg % 360) + 360) % 360);
        add(WorldKey(*it.sprite, pl, it.layer, it.order, it.z), 0, static_cast<int>(i), -1, [&] { return WorldReach(it); });
    }
    uiBase_ = pictures_.size();
    for (size_t j = 0; j < ui_.size(); ++j) {
        const engine::UIDrawItem& it = ui_[j];
        const bool drawn = it.hasRect && it.graphic;
        uint64_t key = 0, form = 0;
        if (drawn && uiKeysValid_ && j < uiKeys_.size()) key = uiKeys_[j], form = uiForms_[j];
        else if (drawn) key = UiKey(it, SnapsUi() ? density_ : 0, &form);
        add(key, form, -1, static_cast<int>(j), [&] { return drawn ? UiReach(it) : SDL_Rect{0, 0, 0, 0}; });
    }

    // Each tile's fingerprint: the pictures reaching into it, in drawing order, with their reach.
    tileKeys_.assign(static_cast<size_t>(tilesW_ * tilesH_), 0x6a09e667f3bcc909ull);
    for (const Part& p : pictures_) {
        if (p.reach.w <= 0 || p.reach.h <= 0) continue;
        KeyHash k;
        k << p.key << p.reach.x << p.reach.y << p.reach.w << p.reach.h << p.fresh;
        const int tx0 = p.reach.x / kTile, tx1 = (p.reach.x + p.reach.w - 1) / kTile;
        const int ty0 = p.reach.y / kTile, ty1 = (p.reach.y + p.reach.h - 1) / kTile;
        for (int ty = ty0; ty <= ty1; ++ty) {
            uint64_t* row = tileKeys_.data() + static_cast<size_t>(ty * tilesW_);
            for (int tx = tx0; tx <= tx1; ++tx) row[tx] = TileMix(row[tx], k.h);
        }
    }
    return true;
}

bool Painter::DrawParts(size_t settled, Color background, bool hasCamera, bool& tried) {
    tried = false;
    SDL_Surface* onto = direct_;
    // The target must hold the frame the shown fingerprints describe, over the backdrop this
    // frame has.
    if (!shownTilesValid_ || touchedOn_ != onto || shownWideKey_ != wideKey_ || shownTileKeys_.size() != tileKeys_.size())
        return false;
    const Backdrop& b = backdrop_;
    if (hasCamera && settled > 0 &&
        !(b.pixels && b.keys.size() == settled && std::equal(b.keys.begin(), b.keys.end(), stillKeys_.begin())))
        return false;
    if (hasCamera && settled == 0 && b.pixels) return false;
    size_t changed = 0;
    dirty_.resize(tileKeys_.size());
    for (size_t t = 0; t < tileKeys_.size(); ++t) changed += (dirty_[t] = tileKeys_[t] != shownTileKeys_[t]);
    if (changed * 100 > tileKeys_.size() * kWholeFramePercent) return false;

    // The changed tiles as rectangles: the bounding box of each patch of touching changed tiles,
    // boxes that overlap joined, so a moving picture (all of whose tiles changed) lies in one box
    // and is drawn once. A box may take in a few unchanged tiles; redrawn, they come out the same.
    parts_.clear();
    for (int t0 = 0; t0 < tilesW_ * tilesH_; ++t0) {
        if (dirty_[static_cast<size_t>(t0)] != 1) continue;
        int x0 = t0 % tilesW_, x1 = x0, y0 = t0 / tilesW_, y1 = y0;
        patch_.clear();
        patch_.push_back(t0);
        dirty_[static_cast<size_t>(t0)] = 2;  // taken
        while (!patch_.empty()) {
            const int t = patch_.back();
            patch_.pop_back();
            const int tx = t % tilesW_, ty = t / tilesW_;
            x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
            const int next[4][2] = {{tx - 1, ty}, {tx + 1, ty}, {tx, ty - 1}, {tx, ty + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= tilesW_ || n[1] >= tilesH_) continue;
                uint8_t& d = dirty_[static_cast<size_t>(n[1] * tilesW_ + n[0])];
                if (d != 1) continue;
                d = 2;
                patch_.push_back(n[1] * tilesW_ + n[0]);
            }
        }
        parts_.push_back({x0, y0, x1 - x0 + 1, y1 - y0 + 1});  // in tiles for now
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < parts_.size() && !joined; ++a)
            for (size_t b = a + 1; b < parts_.size() && !joined; ++b)
                if (SDL_HasIntersection(&parts_[a], &parts_[b])) {
                    SDL_UnionRect(&parts_[a], &parts_[b], &parts_[a]);
                    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(b));
                    joined = true;
                }
    }
    size_t redrawn = 0;
    for (SDL_Rect& r : parts_) {
        redrawn += static_cast<size_t>(r.w * r.h);
        r = {r.x * kTile, r.y * kTile, std::min((r.x + r.w) * kTile, onto->w) - r.x * kTile,
             std::min((r.y + r.h) * kTile, onto->h) - r.y * kTile};
    }
    if (redrawn * 100 > tileKeys_.size() * kWholeFramePercent) {
        parts_.clear();
        return false;
    }
    tried = !parts_.empty();
    missed_ = false;
    SDL_RenderFlush(renderer_);
    for (const SDL_Rect& r : parts_) DrawPartsIn(r, settled, background);
    inPart_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    if (missed_) {
        ++reachMisses_;
        parts_.clear();
        return false;
    }
    // The backdrop's tiles under pictures are the ones a later whole frame restores.
    for (const Part& p : pictures_) {
        if (p.reach.w <= 0 || p.reach.h <= 0 || touched_.size() != tileKeys_.size()) continue;
        for (int ty = p.reach.y / kTile; ty <= (p.reach.y + p.reach.h - 1) / kTile; ++ty)
            std::fill_n(touched_.begin() + ty * tilesW_ + p.reach.x / kTile,
                        (p.reach.x + p.reach.w - 1) / kTile - p.reach.x / kTile + 1, 1);
    }
    backdropDrawn_ = settled;
    drewParts_ = true;
    ++partFrames_;
    return true;
}

void Painter::DrawPartsIn(const SDL_Rect& r, size_t settled, Color background) {
    const int k = partScale_;
    const SDL_Rect logical{r.x / k, r.y / k, r.w / k, r.h / k};  // whole: r is on tiles (or the edge)
    // The backdrop back, as a whole frame starts: the still world, or the background's fill.
    if (settled > 0) {
        RestoreBackdrop(r);
    } else {
        SDL_RenderSetClipRect(renderer_, &logical);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
        SDL_FRect all{0, 0, screen_.x, screen_.y};
        SDL_RenderFillRectF(renderer_, &all);
    }
    inPart_ = true;
    partClip_ = r;
    SDL_Rect clipNow = logical;
    SDL_RenderSetClipRect(renderer_, &logical);
    clipMirrored_ = true;
    auto clipTo = [&](const SDL_Rect& c) {
        if (c.x != clipNow.x || c.y != clipNow.y || c.w != clipNow.w || c.h != clipNow.h) {
            SDL_RenderSetClipRect(renderer_, &c);
            clipNow = c;
        }
    };
    for (const Part& p : pictures_) {
        if (!Overlap(p.reach, r)) continue;
        expected_ = &p.reach;
        if (p.world >= 0) {
            const WorldItem& it = world_[static_cast<size_t>(p.world)];
            clipTo(logical);
            itemClipOn_ = false;
            drawingItem_ = p.world;
            DrawSprite(*it.sprite, it.placement);
            drawingItem_ = -1;
            continue;
        }
        const engine::UIDrawItem& it = ui_[static_cast<size_t>(p.ui)];
        if (it.clipped) {
            // Its scroll view's clip as DrawUI sets it, within this rectangle.
            SDL_Rect clip{static_cast<int>(std::floor(it.clip.min.x)), static_cast<int>(std::floor(it.clip.min.y)), 0, 0};
            clip.w = static_cast<int>(std::ceil(it.clip.max.x)) - clip.x;
            clip.h = static_cast<int>(std::ceil(it.clip.max.y)) - clip.y;
            if (clip.w <= 0 || clip.h <= 0) continue;
            MirrorClip(clip);
            if (!SDL_IntersectRect(&clip, &logical, &clip)) continue;
            clipTo(clip);
        } else {
            clipTo(logical);
            itemClipOn_ = false;
        }
        if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
            fellBack_ = false;
            DrawImage(*img, it);
            if (fellBack_ && p.form != 0) unsettled_.push_back(static_cast<size_t>(&p - pictures_.data()));
        } else if (auto* text = dynamic_cast<const engine::Text*>(it.graphic)) {
            DrawText(*text, it);
        }
    }
    expected_ = nullptr;
    clipMirrored_ = itemClipOn_ = false;
}

SDL_Rect Painter::DirectClip() const {
    SDL_Rect r = directArea_;
    if (inPart_ && !SDL_IntersectRect(&r, &partClip_, &r)) return {0, 0, 0, 0};
    if (itemClipOn_ && !SDL_IntersectRect(&r, &itemClip_, &r)) return {0, 0, 0, 0};
    return r;
}

bool Painter::MirrorClip(const SDL_Rect& logical) {
    itemClipOn_ = mirrorScale_ > 0;
    const int k = mirrorScale_;
    if (itemClipOn_) itemClip_ = {logical.x * k, logical.y * k, logical.w * k, logical.h * k};
    return itemClipOn_;
}

// ---- UI pass ---------------------------------------------------------------------------------

void Painter::DrawUI(engine::Runtime& rt) {
    if (!uiCollected_) rt.events().CollectDrawList(ui_);
    uiCollected_ = false;
    bool clipping = false;
    for (size_t j = 0; j < ui_.size(); ++j) {
        const engine::UIDrawItem& it = ui_[j];
        if (!it.hasRect || !it.graphic || !Seen(it.alpha)) continue;
        expected_ = checkReach_ ? &pictures_[uiBase_ + j].reach : nullptr;
        if (it.clipped) {
            SDL_Rect clip{static_cast<int>(std::floor(it.clip.min.x)), static_cast<int>(std::floor(it.clip.min.y)), 0, 0};
            clip.w = static_cast<int>(std::ceil(it.clip.max.x)) - clip.x;
            clip.h = static_cast<int>(std::ceil(it.clip.max.y)) - clip.y;
            if (clip.w <= 0 || clip.h <= 0) continue;  // scrolled wholly out of its view
            SDL_RenderSetClipRect(renderer_, &clip);
            clipping = true;
            clipMirrored_ = MirrorClip(clip);  // on a software target drawn onto directly, kept to there
        } else if (clipping) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipping = false;
            clipMirrored_ = itemClipOn_ = false;
        }
        if (auto* img = dynamic_cast<const engine::Image*>(it.graphic)) {
            fellBack_ = false;
            DrawImage(*img, it);
            if (fellBack_ && checkReach_ && pictures_[uiBase_ + j].form != 0) unsettled_.push_back(uiBase_ + j);
        } else if (auto* text = dynamic_cast<const engine::Text*>(it.graphic)) {
            DrawText(*text, it);
        }
    }
    expected_ = nullptr;
    clipMirrored_ = itemClipOn_ = false;
    if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
    // Bursts inside a canvas (a prize's coins) fly over every panel.
    rt.FindObjectsOfType(bursts_);
    for (engine::ParticleBurst* pb : bursts_)
        if (pb->enabled() && !pb->particles().empty() && pb->gameObject().GetComponentInParent<engine::Canvas>())
            DrawParticles(*pb, nullptr);
    DrawNavigation(rt);
}

void Painter::FrameRect(const SDL_FRect& r, float t, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect sides[] = {{r.x, r.y, r.w, t}, {r.x, r.y + r.h - t, r.w, t}, {r.x, r.y + t, t, r.h - 2 * t},
                               {r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
    for (const SDL_FRect& s : sides) {
        SDL_RenderFillRectF(renderer_, &s);
        Touch(s, 0, {0, 0});
    }
}

void Painter::Disc(engine::Vec2 at, float radius, SDL_Color c) {
    constexpr int kSteps = 24;
    SDL_Vertex v[kSteps + 1];
    int idx[kSteps * 3];
    v[0] = {{at.x, at.y}, c, {0, 0}};
    for (int i = 0; i < kSteps; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kSteps;
        v[i + 1] = {{at.x + radius * std::cos(a), at.y + radius * std::sin(a)}, c, {0, 0}};
        idx[i * 3] = 0, idx[i * 3 + 1] = i + 1, idx[i * 3 + 2] = (i + 1) % kSteps + 1;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, v, kSteps + 1, idx, kSteps * 3);
    Touch({at.x - radius, at.y - radius, 2 * radius, 2 * radius}, 0, {0, 0});
}

void Painter::DrawNavigation(engine::Runtime& rt) {
    engine::Rect2 r;
    if (rt.events().FocusRing(r)) {
        // A bright ring with a dark edge, seen on the water and on the panels alike.
        constexpr float kGap = 6, kDark = 3, kBright = 5;
        SDL_FRect outer{r.min.x - kGap - kBright - kDark, r.min.y - kGap - kBright - kDark,
                        r.max.x - r.min.x + 2 * (kGap + kBright + kDark), r.max.y - r.min.y + 2 * (kGap + kBright + kDark)};
        FrameRect(outer, kDark, {11, 42, 64, 230});
        SDL_FRect bright{outer.x + kDark, outer.y + kDark, outer.w - 2 * kDark, outer.h - 2 * kDark};
        FrameRect(bright, kBright, {255, 210, 63, 255});
    }
    engine::Vec2 p;
    if (rt.events().PadPointerAt(p)) {
        Disc(p, 17, {11, 42, 64, 220});
        Disc(p, 13, {255, 255, 255, 235});
        Disc(p, 4, {11, 42, 64, 255});
    }
}

void Painter::DrawImage(const engine::Image& img, const engine::UIDrawItem& it) {
    SDL_FRect rect = ToFRect(it.rect);
    if (rect.w <= 0 || rect.h <= 0) return;
    if (auto* so = img.GetComponent<engine::ScratchOff>(); so && so->enabled()) {
        if (!OffScreen(rect, screen_)) DrawScratch(img, *so, it);
        return;
    }
    SDL_FPoint pivot = DrawnPivot(img, it.rect);
    double angle = UiScreenAngle(img.transform().eulerAngles().z);
    const float margin = img.sprite ? 0.0f : ShapeMargin(img.shape, density_) / density_;
    if (UiOffScreen(rect, angle, margin, screen_)) return;

    if (img.sprite) {
        SDL_FRect dst = DrawnRect(img, rect);
        if (auto* pic = sprites_.Get(*img.sprite, dst.w * density_, dst.h * density_)) {
            SDL_Texture* tex = pic->texture;
            // In software at exactly its drawn size: copied onto the window ourselves when it is
            // drawn the same way two frames running, else a plain copy (not a stretch and a copy).
            if (sprites_.exact()) {
                const int pw = Px(dst.w, density_), ph = Px(dst.h, density_);
                if (DirectTarget() && angle == 0)
                    if (auto* k = sprites_.KeptTurnFor(*pic, pw, ph, false, false, 0, {0, 0});
                        k && CopyUi(k->pixels, k->rows.data(), dst, angle, img.fillMethod, img.fillAmount, img.color,
                                    it.alpha))
                        return;
                if (auto* v = sprites_.Exact(*pic, pw, ph, false, false)) tex = v->texture;
            }
            fellBack_ = true;  // blended by SDL: not the pixels a kept copy gives from the next frame on
            DrawFilled(tex, dst, dst, img.fillMethod, img.fillAmount, angle, pivot, img.color, it.alpha);
        }
        return;
    }
    if (!img.drawShape) return;
    int w = Px(rect.w, density_), h = Px(rect.h, density_);
    if (exact_ && FillPlain(img, it, rect, angle)) return;
    // Stretched by a graphics card for nothing; in software a stretch costs more than the pixels.
    if (!exact_) PlainShapeSize(img.shape, w, h);
    const Shape* shape = ShapeFor(img.shape, w, h);
    if (!shape || !shape->texture) return;
    float m = ShapeMargin(img.shape, density_) / density_;
    SDL_FRect full{rect.x - m, rect.y - m, rect.w + 2 * m, rect.h + 2 * m};
    if (shape->onto.pixels &&
        CopyUi(shape->onto.pixels, shape->onto.rows.data(), full, angle, img.fillMethod, img.fillAmount, img.color, it.alpha))
        return;
    DrawFilled(shape->texture, full, rect, img.fillMethod, img.fillAmount, angle, pivot, img.color, it.alpha);
}

bool Painter::CopyUi(const SDL_Surface* pixels, const RowSpan* rows, const SDL_FRect& full, double angle,
                     engine::Image::Fill method, float amount, Color tint, float alpha) {
    SDL_Surface* onto = DirectTarget();
    if (!onto || angle != 0 || (method != engine::Image::Fill::None && amount < 1) || !PlainTint(tint)) return false;
    // Placed as a plain copy is: on whole pixels, when it is within a pixel of its own size.
    if (std::fabs(full.w * density_ - pixels->w) >= 1.5f || std::fabs(full.h * density_ - pixels->h) >= 1.5f) return false;
    if (!Seen(alpha)) return true;
    int x = directArea_.x + static_cast<int>(std::lround(full.x * density_));
    int y = directArea_.y + static_cast<int>(std::lround(full.y * density_));
    SDL_RenderFlush(renderer_);  // what was drawn before lies under it
    TouchPixels({x, y, pixels->w, pixels->h});
    CopyOnto(pixels, rows, onto, x, y, DirectClip(), Byte(alpha));
    return true;
}

bool Painter::FillPlain(const engine::Image& img, const engine::UIDrawItem& it, const SDL_FRect& rect, double angle) {
    // A solid plain rectangle (a dimmer over the screen, a bar) filled straight onto a software
    // target: the colour the shape's picture would have, tinted and faded as a copy of it would.
    const engine::ShapeStyle& st = img.shape;
    SDL_Surface* onto = DirectTarget();
    if (!PlainShape(st) || !SolidShape(st) || angle != 0 || !onto ||
        (img.fillMethod != engine::Image::Fill::None && img.fillAmount < 1))
        return false;
    const uint32_t a = Div255Byte(Byte(st.top.a), Byte(it.alpha));
    if (!Seen(it.alpha)) return true;
    auto channel = [](float c, float tint) { return Div255Byte(Byte(c), Byte(tint)); };
    const uint32_t colour = (a << 24) | (channel(st.top.r, img.color.r) << 16) | (channel(st.top.g, img.color.g) << 8) |
                            channel(st.top.b, img.color.b);
    int x0 = directArea_.x + static_cast<int>(std::lround(rect.x * density_));
    int y0 = directArea_.y + static_cast<int>(std::lround(rect.y * density_));
    int x1 = directArea_.x + static_cast<int>(std::lround((rect.x + rect.w) * density_));
    int y1 = directArea_.y + static_cast<int>(std::lround((rect.y + rect.h) * density_));
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (!SDL_IntersectRect(&r, &directArea_, &r)) return true;
    SDL_RenderFlush(renderer_);  // what was drawn before lies under it
    TouchPixels(r);
    const SDL_Rect clip = DirectClip();
    if (SDL_IntersectRect(&r, &clip, &r)) FillOnto(onto, r, colour);
    return true;
}

void Painter::DrawFilled(SDL_Texture* tex, const SDL_FRect& full, const SDL_FRect& content, engine::Image::Fill method,
                         float amount, double angle, SDL_FPoint pivotScreen, Color tint, float alpha) {
    using Fill = engine::Image::Fill;
    amount = std::clamp(std::isnan(amount) ? 1.0f : amount, 0.0f, 1.0f);
    if (method != Fill::None && amount <= 0) return;
    if (method == Fill::Radial && amount < 1) {
        DrawRadial(tex, full, content, amount, angle, pivotScreen, tint, alpha);
        return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, tw, th};
    Quad q;
    q.dst = full;
    q.angle = angle;
    if (method == Fill::Horizontal && amount < 1) {
        float cut = content.x + amount * content.w;  // filled from the left
        src.w = std::clamp(static_cast<int>(std::lround((cut - full.x) / full.w * tw)), 0, tw);
        q.dst.w = full.w * src.w / tw;
    } else if (method == Fill::Vertical && amount < 1) {
        float cut = content.y + (1 - amount) * content.h;  // filled from the bottom
        src.y = std::clamp(static_cast<int>(std::lround((cut - full.y) / full.h * th)), 0, th);
        src.h = th - src.y;
        q.dst.y = full.y + full.h * src.y / th;
        q.dst.h = full.h * src.h / th;
    }
    if (src.w <= 0 || src.h <= 0) return;
    q.pivot = {pivotScreen.x - q.dst.x, pivotScreen.y - q.dst.y};
    Blit(tex, (src.w == tw && src.h == th) ? nullptr : &src, q, tint, alpha);
}

void Painter::DrawRadial(SDL_Texture* tex, const SDL_FRect& full, const SDL_FRect& content, float amount, double angle,
                         SDL_FPoint pivotScreen, Color tint, float alpha) {
    if (touchedOn_) Touch(full, angle, {pivotScreen.x - full.x, pivotScreen.y - full.y});
    // A fan from the centre, clockwise from twelve o'clock, with a vertex at each corner it passes
    // so every edge of the fan lies on the rectangle's border.
    float cx = content.x + content.w / 2, cy = content.y + content.h / 2;
    float hw = content.w / 2, hh = content.h / 2;
    float sweep = amount * 2 * engine::kPi;
    float corner = std::atan2(hw, hh);
    std::vector<float> angles{0};
    for (float c : {corner, engine::kPi - corner, engine::kPi + corner, 2 * engine::kPi - corner})
        if (c < sweep) angles.push_back(c);
    angles.push_back(sweep);

    double rad = angle * engine::kDeg2Rad;
    float ca = static_cast<float>(std::cos(rad)), sa = static_cast<float>(std::sin(rad));
    SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(alpha)};
    auto vertex = [&](float x, float y) {
        SDL_Vertex v;
        v.tex_coord = {(x - full.x) / full.w, (y - full.y) / full.h};
        float dx = x - pivotScreen.x, dy = y - pivotScreen.y;
        v.position = {pivotScreen.x + dx * ca - dy * sa, pivotScreen.y + dx * sa + dy * ca};
        v.color = col;
        return v;
    };
    std::vector<SDL_Vertex> verts{vertex(cx, cy)};
    for (float a : angles) {
        float dx = std::sin(a), dy = -std::cos(a);
        float k = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        verts.push_back(vertex(cx + dx * k, cy + dy * k));
    }
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
}

// How a label is sized: engine::FitText measured with the fonts it is drawn in, at this output's
// pixel density and the label's own scale. Fits are kept by what decides them, so a frame of
// unchanged labels measures nothing.
namespace {
class ScaledMeter : public engine::TextMeter {
public:
    ScaledMeter(engine::TextMeter& m, float k) : m_(m), k_(k) {}
    engine::Vec2 Measure(const std::string& text, engine::Text::Font font, float px, float wrap) override {
        engine::Vec2 v = m_.Measure(text, font, std::round(px * k_), wrap > 0 ? std::floor(wrap * k_) : 0);
        return {v.x / k_, v.y / k_};
    }

private:
    engine::TextMeter& m_;
    float k_;
};
}  // namespace

const engine::FittedText& Painter::FitFor(const engine::Text& t, engine::Vec2 box, float k) {
    const float scale = t.runtime().comfort().textScale;
    // The text, then what decides its fit as raw bytes (no number formatting on every draw).
    struct Look {
        float fontSize, minSize;
        int font, wrap;
        float boxX, boxY, scale, k;
    } look{t.fontSize, t.minSize, static_cast<int>(t.font), t.wrap ? 1 : 0, box.x, box.y, scale, k * density_};
    static_assert(sizeof(Look) == 8 * 4);
    fitKey_.assign(t.text);
    fitKey_.push_back('\x1f');
    fitKey_.append(reinterpret_cast<const char*>(&look), sizeof look);
    auto it = fits_.find(fitKey_);
    if (it != fits_.end()) return it->second;
    if (fits_.size() > 4096) fits_.clear();  // a counting label makes a new text each change
    ScaledMeter meter(text_.layout(), k * density_);
    return fits_[fitKey_] = engine::FitText(t, box, scale, meter);
}

const TextCache::Label* Painter::LabelFor(const engine::Text& t, const SDL_FRect& rect) {
    if (t.text.empty() || rect.h <= 0) return nullptr;
    // Scale the glyphs with the object (a popping label), as the rect already is.
    engine::Vec3 scale = t.transform().lossyScale();
    float k = std::fabs(scale.y);
    if (k <= 0) return nullptr;
    const float linePx = t.fontSize * k * std::max(1.0f, t.runtime().comfort().textScale);
    if (TextOffScreen(rect, UiScreenAngle(t.transform().eulerAngles().z), linePx, screen_)) return nullptr;
    if (!text_.hasFonts()) return nullptr;
    const engine::FittedText& fit = FitFor(t, {rect.w / k, rect.h / k}, k);
    TextCache::Request& rq = textRequest_;  // kept, so its text is copied without allocating
    rq.text = fit.text;
    rq.base = {t.color.r, t.color.g, t.color.b, 1};
    rq.pixelSize = Px(fit.fontSize * k, density_);
    rq.font = t.font;
    rq.align = t.align;
    rq.wrapWidth = fit.wrap ? std::max(1, static_cast<int>(std::floor(rect.w * density_))) : 0;
    rq.outline = t.outline;
    return text_.Get(rq);
}

void Painter::DrawText(const engine::Text& t, const engine::UIDrawItem& it) {
    SDL_FRect rect = ToFRect(it.rect);
    const TextCache::Label* label = LabelFor(t, rect);
    if (!label) return;

    float w = label->w / density_, h = label->h / density_;
    float x = t.align == engine::Text::Align::Left    ? rect.x
              : t.align == engine::Text::Align::Right ? rect.x + rect.w - w
                                                      : rect.x + (rect.w - w) / 2;
    float y = rect.y + (rect.h - h) / 2;
    Quad q;
    // On whole output pixels, so the glyphs are not smeared by filtering.
    q.dst = {std::round(x * density_) / density_, std::round(y * density_) / density_, w, h};
    SDL_FPoint pos = DrawnPivot(t, it.rect);
    q.pivot = {pos.x - q.dst.x, pos.y - q.dst.y};
    q.angle = UiScreenAngle(t.transform().eulerAngles().z);
    Blit(label->texture, nullptr, q, Color::White(), it.alpha);
}

void Painter::DrawScratch(const engine::Image& img, const engine::ScratchOff& so, const engine::UIDrawItem& it) {
    SDL_FRect rect = ToFRect(it.rect);
    // A soft picture under a coarse mask: the logical size is sharp enough, and a mask change
    // re-applies fewer pixels.
    float d = std::min(density_, 1.0f);
    int w = Px(rect.w, d), h = Px(rect.h, d);
    std::string& key = scratchKey_;
    if (img.sprite) key.assign(img.sprite->path);
    else ShapeKey(key, img.shape, w, h, d);
    char size[32];
    key.append(size, static_cast<size_t>(std::max(0, std::snprintf(size, sizeof size, "#%dx%d", w, h))));
    Scratch& e = scratches_[&so];
    if (e.owner.get() != &so || e.key != key) {
        bool built = BuildScratch(e, img, w, h, key);
        // Kept even when it failed, so a missing picture is not re-read every frame.
        e.owner = engine::Ref<engine::ScratchOff>(const_cast<engine::ScratchOff*>(&so));
        if (!built) {
            engine::Log::Line("Cannot draw the scratch surface " + so.name() + ": " + SDL_GetError());
            if (e.texture) SDL_DestroyTexture(e.texture);
            e.texture = nullptr;
        }
    }
    e.lastUsed = frame_;
    if (!e.texture) return;

    if (e.fresh || so.maskVersion() != e.version) {
        e.fresh = false;
        const std::vector<uint8_t>& mask = so.mask();
        int cols = so.width(), rows = so.height();
        bool valid = cols > 0 && rows > 0 && mask.size() == static_cast<size_t>(cols) * rows;
        SDL_Rect area{0, 0, w, h};
        if (valid && e.lastMask.size() == mask.size()) {
            // Only the cells that changed (and their neighbours, which the soft edge reaches).
            int c0 = cols, r0 = rows, c1 = -1, r1 = -1;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    if (mask[r * cols + c] != e.lastMask[r * cols + c]) {
                        c0 = std::min(c0, c), c1 = std::max(c1, c);
                        r0 = std::min(r0, r), r1 = std::max(r1, r);
                    }
            if (c1 < 0) {
                area = {0, 0, 0, 0};
            } else {
                int x0 = (c0 - 1) * w / cols, x1 = ((c1 + 2) * w + cols - 1) / cols;
                int y0 = (r0 - 1) * h / rows, y1 = ((r1 + 2) * h + rows - 1) / rows;
                x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w, x1), y1 = std::min(h, y1);
                area = {x0, y0, x1 - x0, y1 - y0};
            }
        }
        if (area.w > 0 && area.h > 0) {
            ApplyMask(e.source, e.masked, valid ? mask.data() : nullptr, cols, rows, area);
            const uint8_t* pixels = static_cast<const uint8_t*>(e.masked->pixels) + area.y * e.masked->pitch + area.x * 4;
            SDL_UpdateTexture(e.texture, &area, pixels, e.masked->pitch);
        }
        e.lastMask = valid ? mask : std::vector<uint8_t>{};
        e.version = so.maskVersion();
    }
    Quad q;
    q.dst = rect;
    Blit(e.texture, nullptr, q, img.color, it.alpha);
}

// ---- textures made here ----------------------------------------------------------------------

const Painter::Shape* Painter::ShapeFor(const engine::ShapeStyle& style, int w, int h) {
    ShapeKey(shapeKey_, style, w, h, density_);
    auto found = shapes_.find(shapeKey_);
    if (found != shapes_.end()) {
        found->second.lastUsed = frame_;
        return &found->second;
    }
    const std::string key = shapeKey_;
    Shape s;
    s.lastUsed = frame_;
    SDL_Surface* surf = sprites_.ClaimWarmedText(key);  // made already, or being made, by a worker
    if (!surf) surf = RasterizeSvgText(ShapeSvg(style, w, h, density_), 0, 0, store_);
    if (surf) s.bytes = static_cast<size_t>(surf->w) * surf->h * 4;
    // A software window copies its panels on itself: their pixels are kept for it too.
    if (surf && exact_ && software_ && directOn_) {
        s.onto = MakeCopyPicture(surf);
        if (s.onto.pixels) s.bytes *= 2;
    }
    s.texture = MakeTexture(renderer_, surf);
    if (!s.texture) {
        SDL_FreeSurface(s.onto.pixels);
        s.onto = {};
        s.bytes = 0;
    }
    shapeBytes_ += s.bytes;
    return &(shapes_[key] = std::move(s));
}

SDL_Texture* Painter::SoftDot() {
    if (dot_) return dot_;
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float f = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint32_t a = static_cast<uint32_t>(f * f * (3 - 2 * f) * 255 + 0.5f);
            row[x] = (a << 24) | 0x00FFFFFFu;
        }
    }
    dot_ = MakeTexture(renderer_, s);
    return dot_;
}

bool Painter::BuildScratch(Scratch& e, const engine::Image& img, int w, int h, const std::string& key) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    SDL_FreeSurface(e.source);
    SDL_FreeSurface(e.masked);
    e = Scratch{};
    e.key = key;
    SDL_Surface* src = nullptr;
    if (img.sprite) {
        src = RasterizeSvgFile(SpriteFile(img.sprite->path), w, h, store_);
    } else {
        engine::ShapeStyle flat = img.shape;
        flat.shadow = false;
        src = RasterizeSvgText(ShapeSvg(flat, w, h, std::min(density_, 1.0f)), 0, 0, store_);
    }
    // The mask lies over the whole rect, so the picture fills it exactly.
    e.source = StretchTo(src, w, h);
    if (!e.source) return false;
    e.masked = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!e.masked || !e.texture) return false;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    return true;
}

}  // namespace platform
