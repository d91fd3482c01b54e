#include "ads/AdPolicy.h"

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/GameSound.h"

namespace {
constexpr float kCloseDelay = 0.5f;

void SetLook(engine::GameObject* button, const engine::SpriteRef& look) {
    if (!button || !look) return;
    if (auto* img = button->GetComponent<engine::Image>()) img->sprite = look;
}
}  // namespace

AdPolicy::AdPolicy() {
    RegisterOperation("ClosePanel", [this] { ClosePanel(); });
}

void AdPolicy::Awake() {
    instance = engine::Ref<AdPolicy>(this);
    runtime().DontDestroyOnLoad(gameObject());
}

void AdPolicy::Start() {
    if (runtime().prefs().GetInt(Keys::kAdSettingFirst, 0) != 0) CustomizePanel();
}

void AdPolicy::OpenPanel() {
    if (SlideIn()) closing_ = false;
}

void AdPolicy::AcceptPolicy() { Choose("PA"); }

void AdPolicy::CancelPolicy() { Choose("NPA"); }

void AdPolicy::Choose(const char* value) {
    runtime().prefs().SetString(Keys::kAdTypes, value);
    CustomizePanel();
    // A second press while the first one's close is waiting or sliding keeps the newer choice
    // but does not start the panel on a second way out (it would jump back in and slide again);
    // nor does a press on the last bit of a slide-out, after the panel has stopped being in.
    if (!PanelIn || closing_ || IsInvoking("ClosePanel")) return;
    Invoke("ClosePanel", kCloseDelay);
}

void AdPolicy::ClosePanel() {
    GameSound::Click();
    closing_ = true;
    SlideOut();
}

void AdPolicy::OpenPrivacyPolicy() { runtime().OpenURL(PolicyLink); }

void AdPolicy::CustomizePanel() {
    // As the broker reads it: only "NPA" asks for non-personalised videos.
    const bool personalised = runtime().prefs().GetString(Keys::kAdTypes, Keys::kDefaultAdTypes) != "NPA";
    SetLook(AcceptBtn.get(), AcceptSpr[personalised ? 1 : 0]);
    SetLook(CancelBtn.get(), CancelSpr[personalised ? 0 : 1]);
}
