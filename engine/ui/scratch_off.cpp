/*
 * Lowers a grid of dust bytes along the pointer's path and counts a cell the moment it first drops
 * below kErased. Pointer frames arrive through the event system while the component is enabled,
 * and a held frame joins the last point to the new one with ScratchLine. erased_ has to match the
 * number of cells below kErased and version_ has to move when the mask changes, so code that
 * writes mask_ must keep both up.
 */
#include "engine/ui/scratch_off.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The projection is clamped to the segment's ends: for a = (0,0), b = (10,0) and p = (13,4), t is
// 1.3 cut to 1, so the distance is 5, measured to b. A zero-length segment, as in the first frame
// of a press, becomes a plain distance to a.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

ScratchOff::ScratchOff() { Build(); }

void ScratchOff::Build() {
    // The clamp keeps at least one cell, so the divisions by w_ and h_ in ScratchLine are defined.
    w_ = std::clamp(gridWidth, 1, 4096);
    h_ = std::clamp(gridHeight, 1, 4096);
    mask_.assign(static_cast<size_t>(w_) * static_cast<size_t>(h_), 255);
    erased_ = 0;
    hasLast_ = false;
    ++version_;
}

void ScratchOff::Awake() {
    // The constructor built the grid with the default size; a size set since then takes effect
    // here.
    if (gridWidth != w_ || gridHeight != h_) Build();
}

void ScratchOff::OnEnable() { runtime().events().AddPointerListener(*this, *this); }
void ScratchOff::OnDisable() {
    runtime().events().RemovePointerListener(*this);
    hasLast_ = false;
}

float ScratchOff::erasedFraction() const {
    if (mask_.empty()) return 0;
    return static_cast<float>(static_cast<double>(erased_) / static_cast<double>(mask_.size()));
}

void ScratchOff::ResetSurface() {
    if (gridWidth != w_ || gridHeight != h_) {
        Build();
        return;
    }
    std::fill(mask_.begin(), mask_.end(), uint8_t{255});
    erased_ = 0;
    hasLast_ = false;
    ++version_;
}

int ScratchOff::EraseCells(int x0, int y0, int x1, int y1) {
    x0 = std::clamp(x0, 0, w_), x1 = std::clamp(x1, 0, w_);
    y0 = std::clamp(y0, 0, h_), y1 = std::clamp(y1, 0, h_);
    int n = 0;
    bool changed = false;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = &mask_[static_cast<size_t>(y) * static_cast<size_t>(w_)];
        for (int x = x0; x < x1; ++x) {
            if (row[x] == 0) continue;
            // Rim values from 1 to 127 already count as erased, so clearing them changes the mask
            // but not the count.
            if (row[x] >= kErased) ++n;  // a rim cell was already counted
            row[x] = 0;
            changed = true;
        }
    }
    erased_ += n;
    if (changed) ++version_;
    return n;
}

int ScratchOff::ScratchLine(Vec2 from, Vec2 to) {
    auto* r = GetComponent<UIRect>();
    if (!r || !(brushRadius > 0)) return 0;
    Rect2 rect = r->ScreenRect();
    Vec2 size = rect.max - rect.min;
    if (size.x <= 0 || size.y <= 0) return 0;
    Vec2 cell(size.x / static_cast<float>(w_), size.y / static_cast<float>(h_));
    // The rim spans the brush's edge; inside it the glass is clean, beyond it the dust is whole.
    float half = std::max(std::isfinite(softEdge) ? softEdge * 0.5f : 0.0f, std::max(cell.x, cell.y));
    // With radius 45, softEdge 12 and cells under 6 pixels, the rim runs from 39 to 51. half is at
    // least one cell, so span is above zero even when inner is cut to 0.
    float inner = std::max(0.0f, brushRadius - half), outer = brushRadius + half;
    float span = outer - inner;
    // Only the cells in the stroke's bounding box can be touched.
    Vec2 lo = glm::min(from, to) - Vec2(outer), hi = glm::max(from, to) + Vec2(outer);
    int x0 = std::max(0, static_cast<int>(std::floor((lo.x - rect.min.x) / cell.x)));
    int y0 = std::max(0, static_cast<int>(std::floor((lo.y - rect.min.y) / cell.y)));
    int x1 = std::min(w_, static_cast<int>(std::ceil((hi.x - rect.min.x) / cell.x)) + 1);
    int y1 = std::min(h_, static_cast<int>(std::ceil((hi.y - rect.min.y) / cell.y)) + 1);
    int n = 0;
    bool changed = false;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = &mask_[static_cast<size_t>(y) * static_cast<size_t>(w_)];
        float cy = rect.min.y + (static_cast<float>(y) + 0.5f) * cell.y;
        for (int x = x0; x < x1; ++x) {
            if (row[x] == 0) continue;
            float cx = rect.min.x + (static_cast<float>(x) + 0.5f) * cell.x;
            float d = DistanceToSegment(Vec2(cx, cy), from, to);
            if (d >= outer) continue;
            // Smooth from 0 at the rim's inner side to 255 at its outer side; the cells within
            // the brush radius (the erased ones) stay below kErased, the others at or above it.
            uint8_t v = 0;
            if (d > inner) {
                // At distance 45 in a rim from 39 to 51, t is 0.5 and level 127.5, which is held
                // to 127 and so erased. The two limits matter most when inner was cut to 0,
                // because the radius then no longer falls at the curve's middle.
                float t = (d - inner) / span;
                float level = t * t * (3 - 2 * t) * 255.0f;
                v = d <= brushRadius ? static_cast<uint8_t>(std::min(level, kErased - 1.0f))
                                     : static_cast<uint8_t>(std::clamp(std::ceil(level), float{kErased}, 255.0f));
            }
            // Cells only ever go down here, so the rim of a later stroke cannot put dust back on
            // cleaned glass.
            if (v >= row[x]) continue;
            if (row[x] >= kErased && v < kErased) ++n;
            row[x] = v;
            changed = true;
        }
    }
    erased_ += n;
    if (changed) ++version_;
    return n;
}

void ScratchOff::OnPointerFrame(const Input& in) {
    if (!scratching || !in.pointerHeld) {
        hasLast_ = false;
        heldFor_ = 0;
        return;
    }
    // A press that began on a button (the stop button over the glass) belongs to the button.
    if (dynamic_cast<Button*>(runtime().events().pressed())) {
        hasLast_ = false;
        return;
    }
    auto* r = GetComponent<UIRect>();
    if (!r || !r->ScreenRect().Contains(in.pointer)) {
        hasLast_ = false;
        return;
    }
    if (runtime().comfort().holdToScratch) {
        heldFor_ += runtime().time.deltaTime;
        // ScratchLine reads the member, so the grown radius is swapped in for one call and then
        // put back. From 45 at 150 a second, the brush is 195 after one second and reaches 330
        // after 1.9; a brush already wider than holdMaxRadius keeps its size.
        const float brush = brushRadius;
        brushRadius = std::min(brush + holdGrowth * heldFor_, std::max(brush, holdMaxRadius));
        ScratchLine(hasLast_ ? last_ : in.pointer, in.pointer);
        brushRadius = brush;
    } else {
        ScratchLine(hasLast_ ? last_ : in.pointer, in.pointer);
    }
    last_ = in.pointer;
    hasLast_ = true;
}

}  // namespace engine
