/*
 * Holds decorations and dropped food inside the tank by clamping x and y to fixed ranges and
 * leaving z alone.
 */
#include "aquarium/DecorPlace.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"

namespace DecorPlace {

namespace {
float ClampOrMiddle(float v, float lo, float hi) {
    if (std::isnan(v)) return (lo + hi) / 2;
    return std::clamp(v, lo, hi);
}
}  // namespace

engine::Vec3 Inside(bool plant, engine::Vec3 p, float halfWidth) {
    // Capped so that the range never inverts, which std::clamp does not allow: a half width of 2
    // leaves x about -6.89 to 6.89, one of 10 leaves only 0.
    float reach = std::isfinite(halfWidth) ? std::clamp(halfWidth, 0.0f, kTankHalfWidth) : 0.0f;
    p.x = ClampOrMiddle(p.x, -kTankHalfWidth + reach, kTankHalfWidth - reach);
    p.y = ClampOrMiddle(p.y, kFloor, plant ? kPlantTop : kAccessTop);
    return p;
}

engine::Vec3 InsideTank(engine::Vec3 p) {
    p.x = ClampOrMiddle(p.x, -kTankHalfWidth, kTankHalfWidth);
    p.y = ClampOrMiddle(p.y, -kTankHalfHeight, kTankHalfHeight);
    return p;
}

float HalfWidth(const engine::GameObject& decoration) {
    auto* box = decoration.GetComponent<engine::BoxCollider2D>();
    if (!box) return 0;
    return std::abs(box->size.x * decoration.transform().lossyScale().x) / 2;
}

}  // namespace DecorPlace
