#include "shell/TurnSideways.h"

#include <cmath>

#include "engine/runtime.h"

void TurnSideways::Awake() {
    instance = engine::Ref<TurnSideways>(this);
    runtime().DontDestroyOnLoad(gameObject());
}

bool TurnSideways::Upright() const {
    const engine::Vec2 s = runtime().input.screen;
    return s.y > s.x;
}

void TurnSideways::Show(bool shown) {
    shown_ = shown;
    since_ = runtime().time.unscaledTime;
    if (engine::GameObject* c = Card.get()) c->SetActive(shown);
}

void TurnSideways::Update() {
    if (Upright() != shown_) Show(!shown_);
    if (!shown_) return;
    engine::GameObject* phone = Phone.get();
    if (!phone) return;
    // Upright, a quarter turn to lie on its side, a rest, and back: still frames in between.
    const float cycle = 2 * (turnSeconds + restSeconds);
    const float t = static_cast<float>(std::fmod(runtime().time.unscaledTime - since_, static_cast<double>(cycle)));
    float turned;  // 0 upright .. 1 on its side
    if (t < restSeconds) turned = 0;
    else if (t < restSeconds + turnSeconds) turned = (t - restSeconds) / turnSeconds;
    else if (t < 2 * restSeconds + turnSeconds) turned = 1;
    else turned = 1 - (t - 2 * restSeconds - turnSeconds) / turnSeconds;
    const float eased = turned * turned * (3 - 2 * turned);
    // Whole degrees: each angle's turned copy is made once.
    phone->transform().SetLocalEulerAngles({0, 0, std::round(-90 * eased)});
}
