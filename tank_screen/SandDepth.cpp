#include "tank_screen/SandDepth.h"

#include <algorithm>

#include "engine/render.h"
#include "engine/runtime.h"

void SandDepth::Fit() {
    auto* sr = GetComponent<engine::SpriteRenderer>();
    engine::GameObject* above = transform().parent();
    auto* sand = above ? above->GetComponent<engine::SpriteRenderer>() : nullptr;
    engine::Camera* cam = gameObject().runtime().mainCamera();
    if (!sr || !sand || !cam) return;
    if (!based_) {
        baseHeight_ = sr->size.y;
        based_ = true;
    }
    // The sand above hangs from its top edge (its object's place); the seam is its lower edge.
    const float sandHeight = sand->size.y;
    const float scale = std::max(above->transform().lossyScale().y, 1e-4f);
    const float seam = above->transform().position().y - sandHeight * scale;
    const float bottom = cam->VisibleWorld().min.y;
    const float height = std::max(baseHeight_, (seam - bottom + margin) / (solidShare * scale));
    sr->size.y = height;
    // Mirrored, the picture rises from its own top edge: that edge goes one height below the seam.
    engine::Vec3 at = transform().localPosition();
    transform().SetLocalPosition({at.x, -(sandHeight + height), at.z});
}
