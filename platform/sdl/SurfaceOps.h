#pragma once
// Small pixel operations on 32-bit ARGB surfaces that SDL's own blitters get wrong for our use
// (compositing onto a transparent surface) or do not offer (silhouettes, alpha masks).
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// The surface converted to ARGB8888 (the format every cache here works in). Takes ownership of
// `s` (freed); nullptr stays nullptr.
SDL_Surface* ToArgb(SDL_Surface* s);

// Composites `src` over `dst` at (x, y) with straight (not premultiplied) alpha, so that text
// laid onto a transparent label keeps clean edges instead of SDL's dark fringes.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y);

// Makes every pixel white, keeping its alpha: the silhouette drawn tinted for an outline.
void Whiten(SDL_Surface* s);

// Writes `from` into `to` (same size) within `area`, each pixel's alpha multiplied by a mask of
// cols x rows cells over the whole picture (255 = whole, 0 = erased), sampled bilinearly so an
// erased edge is soft. Without a mask the picture is copied as it is.
void ApplyMask(const SDL_Surface* from, SDL_Surface* to, const uint8_t* mask, int cols, int rows,
               const SDL_Rect& area);

// The surface stretched (linearly) to exactly w x h pixels. Takes ownership of `s`; an ARGB
// surface comes back, or nullptr on failure.
SDL_Surface* StretchTo(SDL_Surface* s, int w, int h);

// The surface turned by `degrees` clockwise (y down) about `pivot` (pixels), bilinear on
// premultiplied colour so edges stay clean. The result is the turned picture's bounding box;
// `pivotOut` is where the pivot lies in it. Does not take ownership.
SDL_Surface* Rotate(const SDL_Surface* s, double degrees, SDL_FPoint pivot, SDL_FPoint& pivotOut);
// The same in two steps, for pixels that live elsewhere (a texture's own): the turned picture's
// size and pivot, then the turn written into w x h pixels at `pixels`, `pitch` bytes a row.
struct TurnedBox {
    int w = 1, h = 1;
    SDL_FPoint pivot{0, 0};
};
TurnedBox Turned(const SDL_Surface* s, double degrees, SDL_FPoint pivot);
TurnedBox Turned(int w, int h, double degrees, SDL_FPoint pivot);
// With `squeeze` under 1, narrowed on the way as TurnOnto does.
void RotateInto(const SDL_Surface* s, double degrees, SDL_FPoint pivot, const TurnedBox& box, uint32_t* pixels,
                int pitch, double squeeze = 1);

// A picture to be turned straight onto a target (TurnOnto): its colour premultiplied by its
// alpha, with one clear pixel round its edge so that every sample a turn takes lies inside it,
// and where it is not clear (a fish's tail is drawn on the whole fish's canvas).
struct TurnPicture {
    // Only the drawn part and its clear edge: (drawn.w + 2) x (drawn.h + 2), its first pixel the
    // picture's (drawn.x - 1, drawn.y - 1); owned by whoever made it.
    SDL_Surface* pixels = nullptr;
    int w = 0, h = 0;
    SDL_Rect drawn{0, 0, 0, 0};     // in the w x h picture's pixels; empty when all of it is clear
    // The pixels of `pixels` and its pitch in pixels, read here so that a draw (a fish's picture
    // seldom still in the cache) need not read the surface's own fields.
    const uint32_t* data = nullptr;
    int pitch = 0;
    // The drawn part's outline, a polygon round it with a side in each of kOutlineSides
    // directions (kOutlineDirections, evenly round): how far the centres of the pixels not clear
    // reach that way, in the pixels of `pixels` (rounded up). Once turned it tells TurnOnto the
    // part of each row it need not sample.
    static constexpr int kOutlineSides = 16;
    float outline[kOutlineSides] = {};
};
// The unit vectors (x, y) of the outline's sides.
extern const double kOutlineDirections[TurnPicture::kOutlineSides][2];
// nullptr pixels when out of memory. Does not take ownership of `s`.
TurnPicture MakeTurnPicture(const SDL_Surface* s);

// Draws `src` turned by `degrees` about `pivot` (pixels of the w x h picture) over `dst`, a
// 32-bit ARGB or RGB target, with the turned box `box` (Turned of w x h) placed at (x, y) in
// `dst`: blended over what is there, each pixel weighed by `alpha` (255: as it is), only within
// `clip`. One pass, no copy in between: the same samples as RotateInto followed by a blended copy
// of its result, within a level per channel. With `squeeze` under 1 the picture is first narrowed
// to that share of its width (a fish turning round): `pivot` and `box` are then the narrowed
// picture's, and the samples are taken from the whole-width picture along the way, so no narrowed
// copy is made.
void TurnOnto(const TurnPicture& src, double degrees, SDL_FPoint pivot, const TurnedBox& box, SDL_Surface* dst,
              int x, int y, const SDL_Rect& clip, uint8_t alpha, double squeeze = 1);

// The same turn placed at (x, y), worked out once (PlanTurn; false when it draws nothing) and
// then drawn in any number of pieces, each within its own clip (DrawTurn), as TurnOnto would
// draw each of them: a sprite drawn round what covers it pays for the turn's set-up once.
// The plan refers to `src`, which must outlive it.
struct TurnPlan {
    static constexpr int kSides = TurnPicture::kOutlineSides / 2;
    struct Side {  // box columns bx >= e - f * by (a right side negated), to box row `last`
        double e, f;
        int last;
    };
    const TurnPicture* picture = nullptr;
    int x = 0, y = 0, w = 0;
    int rowFrom = 0, rowTo = 0;  // the target rows it may reach
    double ca = 1, sa = 0, unsqueeze = 1, dx0 = 0;
    float boxPivotY = 0;
    SDL_FPoint pivot{0, 0};
    int64_t stepX = 0, stepY = 0, loX = 0, hiX = 0, loY = 0, hiY = 0;
    Side left[kSides], right[kSides];
};
bool PlanTurn(const TurnPicture& src, double degrees, SDL_FPoint pivot, const TurnedBox& box, int x, int y,
              double squeeze, TurnPlan& plan);
void DrawTurn(const TurnPlan& plan, SDL_Surface* dst, const SDL_Rect& clip, uint8_t alpha);

// Each row of a premultiplied picture: [from, to) holds everything not clear, and
// [solidFrom, solidTo), inside it, a run of wholly opaque pixels (empty when there is none).
struct RowSpan {
    int from = 0, to = 0, solidFrom = 0, solidTo = 0;
};
void FindRowSpans(const SDL_Surface* premultiplied, std::vector<RowSpan>& rows);

// Draws a premultiplied picture over `dst` (32-bit ARGB or RGB) at (x, y), only within `clip`,
// each pixel weighed by `alpha`; `rows` are its FindRowSpans: what is clear is passed over and a
// solid run is copied as it is.
void CopyOnto(const SDL_Surface* src, const RowSpan* rows, SDL_Surface* dst, int x, int y, const SDL_Rect& clip,
              uint8_t alpha);

// A picture ready to be copied onto a software target (CopyOnto): premultiplied, its rows' runs
// found. nullptr pixels when out of memory.
struct CopyPicture {
    SDL_Surface* pixels = nullptr;  // owned by whoever made it
    std::vector<RowSpan> rows;
};
CopyPicture MakeCopyPicture(const SDL_Surface* straight);

// Copies the pixels of `r` from one 32-bit surface to another of the same format and size.
void CopyRows(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r);

// Blends the straight-alpha colour `argb` over `dst` (32-bit ARGB or RGB) within `r`.
void FillOnto(SDL_Surface* dst, const SDL_Rect& r, uint32_t argb);

}  // namespace platform
