#pragma once
// A scratch-off surface: a mask over a UI image (the dust on the glass) that the finger erases.
// The mask is a grid of cells over the object's UIRect; 255 is dust, 0 is clean glass. A cell is
// erased once its value is below 128 (kErased): the brush erases exactly the cells whose centres
// lie within its radius of the stroke, and the cells along the stroke's rim keep in-between
// values that fall off smoothly with the distance to the stroke, so the drawn edge is soft and
// lies where the brush really went, not on the cell grid. The erased fraction is exactly the
// share of erased cells, so it can be compared with thresholds.
//
// The surface reads the pointer before the frame's updates (through the event system), so a
// component that checks the erased fraction in its Update sees this frame's scratching.
#include <cstdint>
#include <vector>

#include "engine/ui.h"

namespace engine {

class ScratchOff : public Component, public PointerListener {
public:
    int gridWidth = 160;    // cells across the rect (read when the surface is built)
    int gridHeight = 90;
    float brushRadius = 45; // logical pixels
    // Width of the soft rim along a stroke's edge, logical pixels, centred on the brush's edge.
    // Never narrower than two cells, so the edge falls between cell centres smoothly.
    float softEdge = 12;
    bool scratching = false;  // the finger erases only while this is set
    // Hold to scratch (Comfort::holdToScratch): while the finger is held, the brush grows by
    // holdGrowth logical pixels a second up to holdMaxRadius, so a still finger cleans a circle.
    float holdGrowth = 150;
    float holdMaxRadius = 330;

    // 0 (whole) .. 1 (all erased): cells erased / cells.
    float erasedFraction() const;
    int erasedCells() const { return erased_; }
    int cellCount() const { return static_cast<int>(mask_.size()); }
    int width() const { return w_; }
    int height() const { return h_; }

    // Ends the stroke: the next held frame starts a new one instead of joining a line to the last point.
    void ResetScratching() { hasLast_ = false; }
    // The dust is whole again; the erased fraction is 0.
    void ResetSurface();

    // Changes every time the mask does, so the platform re-uploads it only then.
    uint32_t maskVersion() const { return version_; }
    // width() x height() cells, row by row from the rect's top edge, left to right.
    static constexpr uint8_t kErased = 128;  // values below this are erased cells
    const std::vector<uint8_t>& mask() const { return mask_; }

    // Erases the brush along a line between two screen points (logical pixels). Returns the
    // number of cells newly erased.
    int ScratchLine(Vec2 from, Vec2 to);
    // Erases the cells [x0, x1) x [y0, y1) of the grid (clamped). Returns the newly erased count.
    int EraseCells(int x0, int y0, int x1, int y1);

    ScratchOff();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerFrame(const Input& input) override;

private:
    void Build();
    std::vector<uint8_t> mask_;
    int w_ = 0, h_ = 0;
    int erased_ = 0;
    uint32_t version_ = 1;
    Vec2 last_{0};
    bool hasLast_ = false;
    float heldFor_ = 0;  // seconds the finger has been held on the surface
};

}  // namespace engine
