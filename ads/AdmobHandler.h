#pragma once
// The one place through which the game shows rewarded videos. It initialises the advertising
// SDK, keeps one video loaded, shows it on request behind a short-lived blocking background, and
// tells the asking screen through two events whether the reward was earned or the video could
// not be loaded. It survives scene changes and is never destroyed.
//
// SDK events may arrive on any thread; they are queued and handled in this component's Update,
// on the main thread.
#include <memory>
#include <string>

#include "ads/RewardedAdSdk.h"
#include "engine/event.h"
#include "engine/main_thread_queue.h"
#include "engine/object.h"

class AdmobHandler : public engine::Component {
public:
    static inline engine::Ref<AdmobHandler> instance;

    // Settings (content/ads.json through the scene set-up).
    std::string AdmobAndroidID;
    std::string RewardVideoID;
    bool TestMode = false;
    std::string TestRewardVideoID;  // the ad service's fixed test ad unit
    std::shared_ptr<RewardedAdSdk> sdk;

    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    engine::Ref<engine::GameObject> BlockBg;
    // Raised when the player has earned the reward / when a video failed to load.
    engine::Event onVideoRewarded;
    engine::Event onVideoRewardFailed;
    bool isRewarded = false;

    AdmobHandler();
    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowRewardVideoAd();
    bool RewardAvailable() const;
    void RequestRewardBasedVideo();
    void ActivateBlockBG();
    void CloseBlockBg();
    void CancelBlockBG();

    // The SDK's events, on the main thread.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    // The request sent last and how many were sent (for tests and tools).
    AdRequest lastRequest;
    int requestCount = 0;

private:
    // A video shown and not yet closed, and whether it paid: a close without the reward is
    // told to the player (VideoToast); the two events stay as they are.
    bool showing_ = false;
    bool rewardedThisShow_ = false;
    std::shared_ptr<engine::MainThreadQueue> queue_ = std::make_shared<engine::MainThreadQueue>();
};

// The pattern every paying screen follows against the broker: subscribe both handlers at most
// once, ask for the video, and drop both subscriptions in whichever handler runs first — or when
// the screen goes away with the video still pending.
namespace RewardedVideo {
// Subscribes target's two handlers unless they already are; true when the broker exists.
bool Subscribe(engine::Component& target, std::function<void()> success, std::function<void()> failure);
void Unsubscribe(engine::Component& target);
// Subscribes target's handlers and asks the broker to show a video; false, doing nothing, when
// there is no broker.
bool Request(engine::Component& target, std::function<void()> success, std::function<void()> failure);
}  // namespace RewardedVideo
