/*
 * Simulates an advertising SDK on the game clock, being both the SDK and its one video object.
 * LoadAd starts a countdown that Tick runs down to a fill, a failure or silence; Show uses up the
 * loaded video and hands over to present, and the clip player reports back through Started,
 * Finished and Skipped. Callbacks run synchronously, inside the call that causes them.
 */
#include "ads/HouseAdService.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

AdSettings AdSettings::Load(const std::string& path) {
    AdSettings s;
    const engine::FileRead in = engine::ReadFile(path);
    if (!in.ok()) {
        engine::Log::Line("Ad settings: cannot read " + path + "; using the defaults");
        return s;
    }
    try {
        auto j = nlohmann::json::parse(in.bytes);
        s.appId = j.value("appId", s.appId);
        s.rewardedAdUnitId = j.value("rewardedAdUnitId", s.rewardedAdUnitId);
        s.testMode = j.value("testMode", s.testMode);
        s.testAdUnitId = j.value("testAdUnitId", s.testAdUnitId);
        s.loadDelaySeconds = j.value("loadDelaySeconds", s.loadDelaySeconds);
        s.failLoads = j.value("failLoads", s.failLoads);
        s.startDelaySeconds = j.value("startDelaySeconds", s.startDelaySeconds);
        s.videoSeconds = j.value("videoSeconds", s.videoSeconds);
    } catch (const std::exception& e) {
        engine::Log::Line("Ad settings: " + path + " is not valid JSON (" + e.what() + "); using the defaults");
        // A value of the wrong type throws as well, possibly after some fields were read, so a
        // fresh object is returned instead of the half-filled one.
        return AdSettings{};
    }
    return s;
}

// outcome_ reads settings_, not the moved-from parameter, which works because settings_ is
// declared first.
HouseAdService::HouseAdService(AdSettings settings)
    : settings_(std::move(settings)), outcome_(settings_.failLoads ? Outcome::Fail : Outcome::Fill) {}

void HouseAdService::LoadAd(const AdRequest&, const std::string& adUnitId) {
    lastAdUnit_ = adUnitId;
    if (loaded_) return;  // one video waits already
    loading_ = true;
    loadLeft_ = settings_.loadDelaySeconds;
}

void HouseAdService::Tick(float dt) {
    if (!loading_) return;
    loadLeft_ -= dt;
    if (loadLeft_ > 0) return;
    switch (outcome_) {
        case Outcome::Fill:
            loading_ = false;
            loaded_ = true;
            if (OnAdLoaded) OnAdLoaded();
            break;
        case Outcome::Fail:
            loading_ = false;
            if (OnAdFailedToLoad) OnAdFailedToLoad("No house video to show right now");
            break;
        case Outcome::Stall:
            // loading_ stays true, so setting another outcome later settles this same load at the
            // next Tick.
            break;  // never answers; a later load starts over
    }
}

void HouseAdService::Show() {
    if (!loaded_ || playing_) return;
    loaded_ = false;
    playing_ = true;
    if (OnAdOpening) OnAdOpening();
    if (present) present(*this);
    else Skipped();  // nothing can show it: close at once rather than stay "playing" for good
}

void HouseAdService::Started() {
    if (playing_ && OnAdStarted) OnAdStarted();
}

void HouseAdService::Finished() {
    if (!playing_) return;
    playing_ = false;
    // The reward goes out before the close, because the broker judges at the close whether the
    // video paid.
    if (OnAdRewarded) OnAdRewarded(Reward{"coins", 1});
    if (OnAdClosed) OnAdClosed();
}

void HouseAdService::Skipped() {
    if (!playing_) return;
    playing_ = false;
    if (OnAdClosed) OnAdClosed();
}
