#pragma once
// Lays the shown children of a scroll view's content out in rows of equal cells, top to bottom,
// and makes the content as tall as its rows, so the list scrolls exactly as far as it is long.
// The content's UIRect pivot is its top centre; children are placed by their centres.
#include "engine/math.h"
#include "engine/object.h"

class GridLayout : public engine::Component {
public:
    int columns = 3;
    engine::Vec2 cellSize{120, 150};
    engine::Vec2 spacing{12, 12};
    float padding = 12;  // above the first row and below the last
    float minHeight = 0; // the content is never shorter than its view

    void Update() override;
    // Places the children now (the list builder calls it once the entries exist).
    void Arrange();
};
