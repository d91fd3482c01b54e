/*
 * Shows one message at a time: Show resets its age and Update advances it. Apply turns the age
 * into opacity and hides the panel at the end; Show calls it too, so the first frame is already
 * faded.
 */
#include "ads/VideoToast.h"

#include <algorithm>

#include "core/ContentText.h"
#include "engine/runtime.h"

std::string VideoToast::NoVideo() { return content::Text("ads.json", "noVideo"); }
std::string VideoToast::Skipped() { return content::Text("ads.json", "skipped"); }

void VideoToast::Awake() {
    instance = engine::Ref<VideoToast>(this);
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}

void VideoToast::OnDestroy() {
    // A toast that has been replaced as instance must not clear the newer one.
    if (instance.get() == this) instance = {};
}

void VideoToast::Show(const std::string& text) {
    if (engine::Text* t = Message.get()) t->text = text;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
    age_ = 0;
    up_ = true;
    Apply();
}

void VideoToast::Tell(const std::string& text) {
    if (VideoToast* t = instance.get()) t->Show(text);
}

std::string VideoToast::Showing() const {
    const engine::GameObject* p = Panel.get();
    const engine::Text* t = Message.get();
    return up_ && p && p->activeSelf() && t ? t->text : std::string();
}

void VideoToast::Update() {
    if (!up_) return;
    age_ += runtime().time.deltaTime;
    Apply();
}

void VideoToast::Apply() {
    engine::GameObject* p = Panel.get();
    if (!p) return;
    float total = seconds + 2 * fade;
    if (age_ >= total) {
        up_ = false;
        p->SetActive(false);
        return;
    }
    float a = 1;
    // With the defaults total is 2.9 s: an age of 0.1 gives 0.1 / 0.2 = 0.5, and so does 2.8 on
    // the way out.
    if (fade > 0) a = std::clamp(std::min(age_, total - age_) / fade, 0.0f, 1.0f);
    if (auto* g = p->GetComponent<engine::CanvasGroup>()) g->alpha = std::max(a, 0.05f);
}
