#pragma once
// The rounded panels and button faces of the UI, written as a small SVG for the exact pixel
// size they are drawn at (so corners and borders stay crisp at any window size).
#include <string>

#include "engine/ui.h"

namespace platform {

// Pixels of room around the panel for its shadow at this pixel scale (0 without a shadow).
int ShapeMargin(const engine::ShapeStyle& style, float scale);

// An SVG of (w + 2 margin) x (h + 2 margin) pixels: a panel of w x h pixels at (margin, margin)
// with the style's vertical gradient, border and a soft shadow below. `scale` converts the
// style's logical measures (radius, border) to pixels.
std::string ShapeSvg(const engine::ShapeStyle& style, int w, int h, float scale);

// A key of everything that changes the picture (raw bytes, not text); the first form writes it
// over `out` (no allocation once `out` has room).
void ShapeKey(std::string& out, const engine::ShapeStyle& style, int w, int h, float scale);
std::string ShapeKey(const engine::ShapeStyle& style, int w, int h, float scale);

}  // namespace platform
