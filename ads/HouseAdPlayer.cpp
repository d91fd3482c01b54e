/*
 * Runs the house clip on the game clock: Play shows the overlay, Update advances the countdown and
 * the art, and the service hears of the start and then of either the end or a skip. After that
 * playing_ is false and Update does nothing until the next Play.
 */
#include "ads/HouseAdPlayer.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/ui.h"

namespace {
const char* const kTaglines[] = {
    "Happy fish, happy you!",
    "Fresh flakes for every fin.",
    "Your tank, your little ocean.",
};
}

void HouseAdPlayer::Play(std::shared_ptr<HouseAdService> service) {
    service_ = service;
    elapsed_ = 0;
    started_ = false;
    playing_ = true;
    if (auto* s = Screen.get()) s->SetActive(true);
    if (auto* t = Tagline.get())
        if (auto* text = t->GetComponent<engine::Text>())
            text->text = kTaglines[runtime().random.Range(0, 3)];
    Update();
}

void HouseAdPlayer::Skip() {
    if (!playing_) return;
    playing_ = false;
    if (auto* s = Screen.get()) s->SetActive(false);
    if (auto svc = service_.lock()) svc->Skipped();
}

void HouseAdPlayer::Update() {
    if (!playing_) return;
    auto svc = service_.lock();
    // The service is held weakly; once it is gone there is nobody to report to, so the clip just
    // ends.
    if (!svc) {
        playing_ = false;
        if (auto* s = Screen.get()) s->SetActive(false);
        return;
    }
    elapsed_ += runtime().time.deltaTime;
    const auto& cfg = svc->settings();
    if (!started_ && elapsed_ >= cfg.startDelaySeconds) {
        started_ = true;
        svc->Started();
    }
    // With the default 0.25 s delay and 5 s clip, 1.5 s elapsed leaves 3.75 s, shown rounded up as
    // 4.
    float left = cfg.startDelaySeconds + cfg.videoSeconds - elapsed_;
    if (auto* c = Countdown.get())
        if (auto* text = c->GetComponent<engine::Text>())
            text->text = "Reward in " + std::to_string(std::max(0, static_cast<int>(std::ceil(left)))) + " s";
    if (auto* star = Star.get()) {
        float s = 1.0f + 0.08f * std::sin(elapsed_ * 6.0f);
        star->transform().SetLocalScale({s, s, 1});
        star->transform().SetLocalEulerAngles({0, 0, 8.0f * std::sin(elapsed_ * 2.5f)});
    }
    if (left <= 0) {
        playing_ = false;
        if (auto* s = Screen.get()) s->SetActive(false);
        svc->Finished();
    }
}
