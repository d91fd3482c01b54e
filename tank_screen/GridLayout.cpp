/*
 * Goes through the active children in order on every update, writes a position only where it has
 * changed, and sizes the content from the number placed.
 */
#include "tank_screen/GridLayout.h"

#include <algorithm>

#include "engine/ui.h"

void GridLayout::Update() { Arrange(); }

void GridLayout::Arrange() {
    const int cols = std::max(1, columns);
    const float rowWidth = cols * cellSize.x + (cols - 1) * spacing.x;
    int k = 0;
    for (engine::GameObject* child : transform().children()) {
        if (!child->activeSelf() || child->IsDestroying()) continue;
        int row = k / cols, col = k % cols;
        float x = -rowWidth / 2 + col * (cellSize.x + spacing.x) + cellSize.x / 2;
        float y = padding + row * (cellSize.y + spacing.y) + cellSize.y / 2;
        engine::Vec3 want(x, y, 0);
        if (child->transform().localPosition() != want) child->transform().SetLocalPosition(want);
        ++k;
    }
    // Rounds up so that a part-filled row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows, and no children give 0.
    int rows = (k + cols - 1) / cols;
    float height = 2 * padding + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    if (auto* rect = GetComponent<engine::UIRect>()) {
        rect->size = engine::Vec2(rowWidth + 2 * padding, std::max(height, minHeight));
        rect->pivot = engine::Vec2(0.5f, 0);
    }
}
