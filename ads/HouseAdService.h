#pragma once
// The advertising service of this build: house videos of our own. A load completes after a short
// delay (or fails, or never answers, as set); a shown video is a full-screen clip of about five
// seconds with a countdown, reporting opening, started, rewarded when it plays to its end, and
// closed; its skip button closes it early without the reward.
#include <functional>
#include <memory>
#include <string>

#include "ads/RewardedAdSdk.h"

struct AdSettings {
    std::string appId;
    std::string rewardedAdUnitId;
    bool testMode = false;
    std::string testAdUnitId;
    float loadDelaySeconds = 1.0f;
    bool failLoads = false;
    float startDelaySeconds = 0.25f;
    float videoSeconds = 5.0f;
    // Reads content/ads.json (or the given file); missing keys keep their defaults, a file that
    // cannot be read logs a line naming it and gives the defaults.
    static AdSettings Load(const std::string& path);
};

class HouseAdService : public RewardedAdSdk, public RewardBasedVideoAd {
public:
    enum class Outcome { Fill, Fail, Stall };

    explicit HouseAdService(AdSettings settings);

    // The full-screen clip: the scene set-up gives the player that draws it. It calls Finished
    // or Skipped back.
    std::function<void(HouseAdService&)> present;

    void SetOutcome(Outcome o) { outcome_ = o; }
    Outcome outcome() const { return outcome_; }
    const AdSettings& settings() const { return settings_; }
    const std::string& lastAdUnit() const { return lastAdUnit_; }

    // RewardedAdSdk
    void Initialize(const std::string& appId) override { initializedWith_ = appId; }
    RewardBasedVideoAd& RewardedVideo() override { return *this; }
    void Tick(float dt) override;

    // RewardBasedVideoAd
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    // From the clip player.
    void Started();
    void Finished();  // played to its end: rewarded, then closed
    void Skipped();   // closed early, no reward
    bool playing() const { return playing_; }
    const std::string& initializedWith() const { return initializedWith_; }

private:
    AdSettings settings_;
    Outcome outcome_;
    bool loading_ = false;
    float loadLeft_ = 0;
    bool loaded_ = false;
    bool playing_ = false;
    std::string lastAdUnit_;
    std::string initializedWith_;
};
