/*
 * Rebuilds the rotation each frame from the offset to the main camera, with +Y up; without a
 * camera the last rotation stays.
 */
#include "aquarium/RotateImgToLook.h"

#include "engine/render.h"
#include "engine/runtime.h"

void RotateImgToLook::Update() {
    engine::Camera* cam = runtime().mainCamera();
    if (!cam) return;
    engine::Vec3 to = cam->transform().position() - transform().position();
    transform().SetRotation(engine::LookRotation(to, engine::Vec3(0, 1, 0)));
}
