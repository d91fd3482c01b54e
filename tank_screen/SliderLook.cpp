#include "tank_screen/SliderLook.h"

void SliderLook::Update() {
    engine::Slider* s = slider.get();
    if (!s) return;
    float t = s->normalizedValue();
    if (engine::Image* f = Fill.get()) f->fillAmount = t;
    if (engine::GameObject* h = Handle.get()) {
        engine::Vec3 p = h->transform().localPosition();
        h->transform().SetLocalPosition({-trackWidth / 2 + t * trackWidth, p.y, p.z});
    }
}
