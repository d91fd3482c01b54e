#include "tank_screen/SliderLook.h"

void SliderLook::Update() {
    engine::Slider* s = slider.get();
    if (!s) return;
    float t = s->normalizedValue();
    if (engine::Image* f = Fill.get()) f->fillAmount = t;
    if (engine::GameObject* h = Handle.get()) {
        engine::Vec3 p = h->transform().localPosition();
        // The same travel the finger sets the value over, so the handle's ends are 0 and 1.
        float travel = s->handleTravel > 0 ? s->handleTravel : trackWidth;
        h->transform().SetLocalPosition({-travel / 2 + t * travel, p.y, p.z});
    }
}
