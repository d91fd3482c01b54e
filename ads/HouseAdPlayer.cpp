/*
 * Runs the house clip's clock and reports its progress to the service that asked for it. Play
 * starts the clock, Update moves it and reports the start and the finish, and Skip ends it early.
 * The service is held weakly, so a clip whose service is gone just hides itself.
 */
#include "ads/HouseAdPlayer.h"

#include <cmath>

#include "core/ContentText.h"
#include "engine/runtime.h"
#include "engine/ui.h"


void HouseAdPlayer::Play(std::shared_ptr<HouseAdService> service) {
    service_ = service;
    elapsed_ = 0;
    started_ = false;
    playing_ = true;
    if (auto* s = Screen.get()) s->SetActive(true);
    if (auto* t = Tagline.get())
        if (auto* text = t->GetComponent<engine::Text>())
            text->text = content::Text("ads.json", "tagline" + std::to_string(runtime().random.Range(0, 3) + 1));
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
    // With the defaults, 1 s in gives 0.25 + 5 - 1 = 4.25, shown as 5; rounding up keeps 0 off the
    // screen until the clip is over.
    float left = cfg.startDelaySeconds + cfg.videoSeconds - elapsed_;
    if (auto* c = Countdown.get())
        if (auto* text = c->GetComponent<engine::Text>())
            text->text = content::Counted("ads.json", "rewardIn", std::max(0, static_cast<int>(std::ceil(left))));
    if (auto* star = Star.get()) {
        float s = 1.0f + 0.08f * std::sin(elapsed_ * 6.0f);
        star->transform().SetLocalScale({s, s, 1});
        star->transform().SetLocalEulerAngles({0, 0, 8.0f * std::sin(elapsed_ * 2.5f)});
    }
    if (left <= 0) {
        // Cleared before the service is told, so a Play started from its callbacks is not undone
        // here.
        playing_ = false;
        if (auto* s = Screen.get()) s->SetActive(false);
        svc->Finished();
    }
}
