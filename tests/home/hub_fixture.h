#pragma once
// A run with the survivors the home screen talks to — the sound player, a rewarded-video broker
// over an SDK the test drives, and (unless left out) the real consent panel — and a "Home"
// scene holding the real hub panels on a canvas.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdPolicy.h"
#include "ads/AdmobHandler.h"
#include "engine/ui.h"
#include "home/HomeManager.h"
#include "scenes/ConsentSetup.h"
#include "scenes/HomeHubPanels.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "shell/Settings.h"
#include "tests/support/harness.h"

namespace tk_test {

// An SDK whose outcomes the test decides; it records every request.
class ScriptedSdk : public RewardedAdSdk, public RewardBasedVideoAd {
public:
    void Initialize(const std::string&) override {}
    RewardBasedVideoAd& RewardedVideo() override { return *this; }
    void LoadAd(const AdRequest& r, const std::string&) override { requests.push_back(r); }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; loaded = false; }
    bool LastRequestIsNonPersonalised() const {
        if (requests.empty()) return false;
        for (const auto& [k, v] : requests.back().extras)
            if (k == "npa" && v == "1") return true;
        return false;
    }
    std::vector<AdRequest> requests;
    bool loaded = false;
    int shows = 0;
};

struct HubRun {
    Harness h;
    std::shared_ptr<ScriptedSdk> sdk = std::make_shared<ScriptedSdk>();
    AdmobHandler* broker = nullptr;
    bool consent = true;

    explicit HubRun(bool withConsent = true) : consent(withConsent) { Place(); }
    ~HubRun() { Settings::openConsentPanel = nullptr; }

    // The game started again over the same store.
    void RestartGame() {
        h.Restart();
        Place();
    }

    void Place() {
        scenes::AddGameSound(h.rt());
        auto& b = h.rt().CreateObject("AdmobHandler");
        broker = &b.AddComponentWith<AdmobHandler>([&](AdmobHandler& a) { a.sdk = sdk; });
        if (consent) scenes::AddConsentPanel(h.rt());
        h.rt().RegisterScene("Home", [](engine::Runtime& rt) {
            auto& canvas = rt.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            const auto set = scenes::HomeHubSettings::Load();
            scenes::AddHubPanels(rt, canvas, set, scenes::AddHomeHub(rt, canvas, set));
        });
        h.rt().RegisterScene("Elsewhere", [](engine::Runtime&) {});
    }

    void EnterHome() {
        h.rt().LoadScene("Home");
        h.Frames(1);
    }
    HomeManager& Hub() { return *h.rt().FindObjectOfType<HomeManager>(); }
    AdPolicy& Consent() { return *AdPolicy::instance; }
    // The SDK's events reach the game in the broker's next update.
    void Rewarded() {
        sdk->OnAdRewarded(Reward{"coins", 1});
        h.Frames(1);
    }
    void FailedToLoad() {
        sdk->OnAdFailedToLoad("No fill");
        h.Frames(1);
    }
    int Subscribed() const { return broker->onVideoRewarded.Count() + broker->onVideoRewardFailed.Count(); }
    int Clicks() { return GameSound::instance->ButtonClick->playCount; }
    bool Shown(const std::string& name) {
        engine::GameObject* o = h.rt().FindObject(name, true);
        return o && o->activeInHierarchy();
    }
};

}  // namespace tk_test
