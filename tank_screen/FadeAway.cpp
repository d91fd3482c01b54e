/*
 * Update ages the message, destroys its object at the end and otherwise sets the group's alpha.
 */
#include "tank_screen/FadeAway.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/ui.h"

void FadeAway::Start() { Apply(); }

void FadeAway::Update() {
    age_ += runtime().time.deltaTime;
    if (age_ >= seconds) {
        runtime().Destroy(gameObject());
        return;
    }
    Apply();
}

void FadeAway::Apply() {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) return;
    // The lower ramp wins: with the defaults, age 1.325 gives 0.175 / 0.35, so alpha 0.5.
    float a = 1;
    if (fadeIn > 0) a = std::min(a, age_ / fadeIn);
    if (fadeOut > 0) a = std::min(a, (seconds - age_) / fadeOut);
    group->alpha = std::clamp(a, 0.0f, 1.0f);
}
