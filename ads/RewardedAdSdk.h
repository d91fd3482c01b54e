#pragma once
// What the rewarded-video broker needs of an advertising SDK. The house-ad service of this build
// implements it; a mobile SDK can take its place behind the same interface. Events may arrive
// on any thread: the broker hands them to the main thread before they touch the game.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    class Builder;
};

class AdRequest::Builder {
public:
    Builder& AddExtra(const std::string& key, const std::string& value) {
        req_.extras.emplace_back(key, value);
        return *this;
    }
    AdRequest Build() const { return req_; }

private:
    AdRequest req_;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// The SDK's one rewarded-video object.
class RewardBasedVideoAd {
public:
    virtual ~RewardBasedVideoAd() = default;
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdStarted;
    std::function<void(const Reward&)> OnAdRewarded;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class RewardedAdSdk {
public:
    virtual ~RewardedAdSdk() = default;
    virtual void Initialize(const std::string& appId) = 0;
    // The same object at every call.
    virtual RewardBasedVideoAd& RewardedVideo() = 0;
    // Main-thread time for SDKs that work on the game clock (the house service); real SDKs ignore it.
    virtual void Tick(float dt) {}
};
