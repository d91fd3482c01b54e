#pragma once
// What a frame's later, wholly opaque pictures hide of the earlier ones on a software target.
//
// A pixel a picture writes opaquely (a sample of a turn whose four blended pixels are all
// opaque, a kept copy's opaque run) does not depend on anything drawn under it. So before a
// crowded frame is drawn, each square cell of the target lying wholly inside such a picture's
// opaque inside notes the last picture (in drawing order) that covers it, and every picture drawn
// before that one, and the backdrop restored under them all, leave the cell out: the frame comes
// out the very same, with fewer pixels sampled and blended.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/SurfaceOps.h"

namespace platform {

// The opaque inside of a picture turned straight onto a target (TurnPicture), found once per
// picture: for each pair of rows (k, k + 1) of its padded pixels, the columns a sample's left
// neighbour may take so that the sample blends only opaque pixels (its two neighbours in both
// rows). Kept as range tables over the pairs, so a box of samples is looked up in two steps.
class TurnSolid {
public:
    // From the padded picture's FindRowSpans (each row's longest opaque run).
    void Make(const std::vector<RowSpan>& rows);
    bool empty() const { return pairs_ == 0; }
    bool made() const { return made_; }  // Make was called (perhaps finding nothing opaque)
    // Whether every sample with x in [x0, x1] and y in [y0, y1] (padded picture coordinates, a
    // pixel's centre on whole numbers) blends only opaque pixels.
    bool Solid(double x0, double x1, double y0, double y1) const;
    // The bounds of all such samples (padded coordinates): empty() when there are none.
    double left = 0, right = 0, top = 0, bottom = 0;

private:
    int pairs_ = 0;
    int levels_ = 0;
    bool made_ = false;
    // Level l, pair k at [2 * (l * pairs_ + k)]: the largest first column, and after it the
    // smallest end, over pairs k .. k + 2^l - 1 (one allocation for both).
    std::vector<int16_t> table_;
};

class HiddenCells {
public:
    // Output pixels a side of a cell.
    static constexpr int kCell = 16;

    // Starts a frame's plan on a w x h target; only cells wholly inside `area` can be covered.
    void Begin(int w, int h, const SDL_Rect& area);
    // No plan this frame: nothing is left out.
    void Clear() { any_ = false; }
    bool any() const { return any_; }

    // Picture `index` (rising in drawing order) is copied onto the target at (x, y), `rows` being
    // its FindRowSpans (`count` rows): its opaque runs write every pixel they cover.
    void CoverRows(int index, const RowSpan* rows, int count, int x, int y);
    // Picture `index` is turned onto the target as TurnOnto turns `src` (whose opaque inside is
    // `solid`) by `degrees` about `pivot`, its turned box `box` at (x, y), narrowed by `squeeze`,
    // wholly opaque (alpha 255).
    void CoverTurn(int index, const TurnPicture& src, const TurnSolid& solid, double degrees, SDL_FPoint pivot,
                   const TurnedBox& box, int x, int y, double squeeze);

    // The parts of `r` that picture `index` must still draw (index -1: the backdrop under every
    // picture), as rectangles within `r`. False when nothing of `r` is hidden, or too little to
    // pay for drawing it in pieces, each past the first costing as much as `pieceCost` pixels
    // (draw it whole); true with no pieces when all of it is.
    bool Visible(int index, const SDL_Rect& r, std::vector<SDL_Rect>& pieces, int pieceCost = 0);

    // Cells covered this frame, and target pixels left out since the start (for the benchmarks).
    int coveredCells() const { return covered_; }
    long long hiddenPixels() const { return hiddenPixels_; }

private:
    int cols_ = 0, rows_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;  // the cells wholly inside the area: [cx0_, cx1_) x [cy0_, cy1_)
    std::vector<int32_t> cover_;                  // per cell, the last picture covering it, or -1
    bool any_ = false;
    int covered_ = 0;
    long long hiddenPixels_ = 0;
    std::vector<int> open_, next_;  // Visible's pieces still growing down
};

}  // namespace platform
