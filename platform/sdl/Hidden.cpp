#include "platform/sdl/Hidden.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// How far a sample is kept from the edge of the opaque inside: the turn steps through the
// picture in 16.16 fixed point, a few thousandths of a pixel from the exact place along a row.
constexpr double kMargin = 1.0 / 32;
}  // namespace

// ---- the opaque inside of a turned picture

void TurnSolid::Make(const std::vector<RowSpan>& rows) {
    made_ = true;
    pairs_ = std::max(0, static_cast<int>(rows.size()) - 1);
    levels_ = 0;
    table_.clear();
    if (pairs_ == 0) return;
    while ((2 << levels_) <= pairs_) ++levels_;
    ++levels_;
    table_.assign(static_cast<size_t>(2 * levels_ * pairs_), 0);
    bool found = false;
    for (int k = 0; k < pairs_; ++k) {
        const RowSpan& a = rows[static_cast<size_t>(k)];
        const RowSpan& b = rows[static_cast<size_t>(k) + 1];
        // The left neighbour's column c needs columns c and c + 1 opaque in both rows.
        const int lo = std::max(a.solidFrom, b.solidFrom), hi = std::min(a.solidTo, b.solidTo) - 1;
        table_[2 * static_cast<size_t>(k)] = static_cast<int16_t>(std::clamp(lo, -30000, 30000));
        table_[2 * static_cast<size_t>(k) + 1] = static_cast<int16_t>(std::clamp(hi, -30000, 30000));
        if (hi > lo) {
            if (!found) left = lo, right = hi, top = k;
            left = std::min(left, static_cast<double>(lo)), right = std::max(right, static_cast<double>(hi));
            bottom = k + 1;
            found = true;
        }
    }
    if (!found) {
        pairs_ = 0;
        table_.clear();
        return;
    }
    for (int l = 1; l < levels_; ++l) {
        const int half = 1 << (l - 1);
        for (int k = 0; k + (1 << l) <= pairs_; ++k) {
            const size_t at = 2 * static_cast<size_t>(l * pairs_ + k), a = 2 * static_cast<size_t>((l - 1) * pairs_ + k);
            const size_t b = a + 2 * static_cast<size_t>(half);
            table_[at] = std::max(table_[a], table_[b]);
            table_[at + 1] = std::min(table_[a + 1], table_[b + 1]);
        }
    }
}

bool TurnSolid::Solid(double x0, double x1, double y0, double y1) const {
    if (pairs_ == 0 || !(y0 >= 0) || !(x0 >= 0)) return false;
    const int k0 = static_cast<int>(std::floor(y0)), k1 = static_cast<int>(std::floor(y1));
    if (k1 >= pairs_ || k1 < k0) return false;
    int l = 0;
    while ((2 << l) <= k1 - k0 + 1) ++l;
    const size_t a = 2 * static_cast<size_t>(l * pairs_ + k0), b = 2 * static_cast<size_t>(l * pairs_ + k1 - (1 << l) + 1);
    const int lo = std::max(table_[a], table_[b]), hi = std::min(table_[a + 1], table_[b + 1]);
    // A sample at x blends columns floor(x) and floor(x) + 1: both opaque while lo <= x < hi.
    return x0 >= lo && x1 < hi;
}

// ---- the cells

void HiddenCells::Begin(int w, int h, const SDL_Rect& area) {
    cols_ = (w + kCell - 1) / kCell, rows_ = (h + kCell - 1) / kCell;
    cover_.assign(static_cast<size_t>(cols_ * rows_), -1);
    cx0_ = std::max(0, (area.x + kCell - 1) / kCell), cy0_ = std::max(0, (area.y + kCell - 1) / kCell);
    cx1_ = std::min({cols_, (area.x + area.w) / kCell, w / kCell});
    cy1_ = std::min({rows_, (area.y + area.h) / kCell, h / kCell});
    any_ = false;
    covered_ = 0;
}

void HiddenCells::CoverRows(int index, const RowSpan* rows, int count, int x, int y) {
    // Cell rows lying wholly within the copy's rows.
    const int first = std::max(cy0_, (y + kCell - 1) / kCell), last = std::min(cy1_, (y + count) / kCell);
    for (int cy = std::max(first, 0); cy < last; ++cy) {
        int from = -1 << 30, to = 1 << 30;
        for (int oy = cy * kCell; oy < (cy + 1) * kCell; ++oy) {
            const RowSpan& r = rows[oy - y];
            from = std::max(from, x + r.solidFrom), to = std::min(to, x + r.solidTo);
        }
        const int c0 = std::max(cx0_, (from + kCell - 1) / kCell), c1 = std::min(cx1_, to >= 0 ? to / kCell : -1);
        int32_t* row = cover_.data() + static_cast<size_t>(cy * cols_);
        for (int cx = c0; cx < c1; ++cx) row[cx] = index;
        if (c1 > c0) covered_ += c1 - c0, any_ = true;
    }
}

void HiddenCells::CoverTurn(int index, const TurnPicture& src, const TurnSolid& solid, double degrees,
                            SDL_FPoint pivot, const TurnedBox& box, int x, int y, double squeeze) {
    // An opaque inside narrower than a cell holds none, however turned.
    if (solid.empty() || !(squeeze > 0) || solid.right - solid.left < kCell - 1 || solid.bottom - solid.top < kCell - 1)
        return;
    // TurnOnto's sample for the output pixel (ox, oy): with dx = ox - x + 0.5 - box.pivot.x (dy
    // alike), at ((dx ca + dy sa + pivot.x) / squeeze - 0.5, -dx sa + dy ca + pivot.y - 0.5) in
    // the picture, which is (drawn.x - 1, drawn.y - 1) more than in its padded pixels.
    const double rad = degrees * 3.14159265358979323846 / 180.0;
    const double ca = std::cos(rad), sa = std::sin(rad), unsqueeze = 1.0 / squeeze;
    const double offX = 1.0 - src.drawn.x, offY = 1.0 - src.drawn.y;
    auto sampleX = [&](double dx, double dy) { return (dx * ca + dy * sa + pivot.x) * unsqueeze - 0.5 + offX; };
    auto sampleY = [&](double dx, double dy) { return -dx * sa + dy * ca + pivot.y - 0.5 + offY; };
    // The cells the opaque inside may reach: its bounds turned into the box.
    double ox0 = 1e30, oy0 = 1e30, ox1 = -1e30, oy1 = -1e30;
    for (double px : {solid.left, solid.right + 1})
        for (double py : {solid.top, solid.bottom + 1}) {
            const double u = (px - offX + 0.5) * squeeze - pivot.x, v = py - offY + 0.5 - pivot.y;
            const double ox = x + box.pivot.x - 0.5 + u * ca - v * sa, oy = y + box.pivot.y - 0.5 + u * sa + v * ca;
            ox0 = std::min(ox0, ox), ox1 = std::max(ox1, ox), oy0 = std::min(oy0, oy), oy1 = std::max(oy1, oy);
        }
    ox0 = std::max(ox0, static_cast<double>(x)), oy0 = std::max(oy0, static_cast<double>(y));
    ox1 = std::min(ox1, static_cast<double>(x + box.w)), oy1 = std::min(oy1, static_cast<double>(y + box.h));
    if (!(ox0 < ox1 && oy0 < oy1)) return;
    const int c0 = std::max(cx0_, static_cast<int>(std::ceil(ox0 / kCell)));
    const int c1 = std::min(cx1_, static_cast<int>(std::floor(ox1 / kCell)));
    const int r0 = std::max(cy0_, static_cast<int>(std::ceil(oy0 / kCell)));
    const int r1 = std::min(cy1_, static_cast<int>(std::floor(oy1 / kCell)));
    if (c0 >= c1 || r0 >= r1) return;
    // A cell's samples lie in a turned square: within a box of these half sides round its centre's.
    const double half = (kCell - 1) / 2.0, turn = std::fabs(ca) + std::fabs(sa);
    const double hx = half * turn * unsqueeze + kMargin, hy = half * turn + kMargin;
    for (int cy = r0; cy < r1; ++cy) {
        int32_t* row = cover_.data() + static_cast<size_t>(cy * cols_);
        const double dy = cy * kCell + half - y + 0.5 - box.pivot.y;
        for (int cx = c0; cx < c1; ++cx) {
            const double dx = cx * kCell + half - x + 0.5 - box.pivot.x;
            const double sx = sampleX(dx, dy), sy = sampleY(dx, dy);
            if (!solid.Solid(sx - hx, sx + hx, sy - hy, sy + hy)) continue;
            row[cx] = index;
            ++covered_;
            any_ = true;
        }
    }
}

bool HiddenCells::Visible(int index, const SDL_Rect& r, std::vector<SDL_Rect>& pieces, int pieceCost) {
    if (!any_ || r.w <= 0 || r.h <= 0) return false;
    const int c0 = std::max(0, r.x / kCell), c1 = std::min(cols_, (r.x + r.w + kCell - 1) / kCell);
    const int r0 = std::max(0, r.y / kCell), r1 = std::min(rows_, (r.y + r.h + kCell - 1) / kCell);
    // Each row of cells' runs of visible ones, a run going on down while the row below has the same.
    pieces.clear();
    open_.clear();
    bool hidden = false;
    long long drawn = 0;
    for (int cy = r0; cy < r1; ++cy) {
        const int32_t* row = cover_.data() + static_cast<size_t>(cy * cols_);
        const int y0 = std::max(r.y, cy * kCell), y1 = std::min(r.y + r.h, (cy + 1) * kCell);
        next_.clear();
        size_t o = 0;
        for (int cx = c0; cx < c1;) {
            if (row[cx] > index) {
                hidden = true;
                ++cx;
                continue;
            }
            int end = cx + 1;
            while (end < c1 && row[end] <= index) ++end;
            const int x0 = std::max(r.x, cx * kCell), x1 = std::min(r.x + r.w, end * kCell);
            cx = end;
            drawn += static_cast<long long>(x1 - x0) * (y1 - y0);
            // The open pieces run left to right, as the runs do.
            while (o < open_.size() && pieces[static_cast<size_t>(open_[o])].x < x0) ++o;
            if (o < open_.size()) {
                SDL_Rect& p = pieces[static_cast<size_t>(open_[o])];
                if (p.x == x0 && p.w == x1 - x0) {
                    p.h = y1 - p.y;
                    next_.push_back(open_[o++]);
                    continue;
                }
            }
            next_.push_back(static_cast<int>(pieces.size()));
            pieces.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        open_.swap(next_);
    }
    if (!hidden) return false;
    const long long left = static_cast<long long>(r.w) * r.h - drawn;
    // Each piece past the first costs a draw's setting out: not for a few pixels.
    if (!pieces.empty() && left < static_cast<long long>(pieces.size() - 1) * pieceCost) return false;
    hiddenPixels_ += left;
    return true;
}

}  // namespace platform
