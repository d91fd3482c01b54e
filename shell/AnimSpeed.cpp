/*
 * Hands Speed to the sibling animator once, at Awake; without an animator nothing happens.
 */
#include "shell/AnimSpeed.h"

#include "engine/ui.h"

void AnimSpeed::Awake() {
    if (auto* anim = GetComponent<engine::Animator>()) anim->speed = Speed;
}
