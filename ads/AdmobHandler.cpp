/*
 * Brokers rewarded videos between the game's screens and the SDK. Start wires the SDK's callbacks
 * to a queue and Update drains it, so the Handle methods run there and not inside the callback. A
 * close asks for the next video at once. Screens come in through the RewardedVideo functions,
 * whose subscriptions on the two events last until Unsubscribe removes them.
 */
#include "ads/AdmobHandler.h"

#include "ads/VideoToast.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

namespace {
constexpr const char* kSuccessOp = "VideoCompletedSuccessfully";
constexpr const char* kFailureOp = "VideoFailed";
}  // namespace

AdmobHandler::AdmobHandler() { RegisterOperation("CloseBlockBg", [this] { CloseBlockBg(); }); }

void AdmobHandler::Awake() {
    instance = engine::Ref<AdmobHandler>(this);
    runtime().DontDestroyOnLoad(gameObject());
}

void AdmobHandler::Start() {
    if (TestMode) RewardVideoID = TestRewardVideoID;
    if (!sdk) {
        engine::Log::Line("AdmobHandler has no advertising SDK: rewarded videos are off");
        return;
    }
    sdk->Initialize(AdmobAndroidID);
    rewardBasedVideo = &sdk->RewardedVideo();
    // Whatever thread the SDK calls from, the work is queued for the main thread.
    auto q = queue_;
    engine::Ref<AdmobHandler> self(this);
    // The callbacks share ownership of the queue, so a late SDK event still has somewhere to go;
    // the handler is looked up when the work runs, and the event is dropped if it is gone.
    auto post = [q, self](auto fn) {
        q->Post([self, fn] {
            if (AdmobHandler* h = self.get()) fn(*h);
        });
    };
    rewardBasedVideo->OnAdLoaded = [post] { post([](AdmobHandler& h) { h.HandleRewardBasedVideoLoaded(); }); };
    rewardBasedVideo->OnAdFailedToLoad = [post](const std::string& m) {
        post([m](AdmobHandler& h) { h.HandleRewardBasedVideoFailedToLoad(m); });
    };
    rewardBasedVideo->OnAdOpening = [post] { post([](AdmobHandler& h) { h.HandleRewardBasedVideoOpened(); }); };
    rewardBasedVideo->OnAdStarted = [post] { post([](AdmobHandler& h) { h.HandleRewardBasedVideoStarted(); }); };
    rewardBasedVideo->OnAdRewarded = [post](const Reward& r) {
        post([r](AdmobHandler& h) { h.HandleRewardBasedVideoRewarded(r); });
    };
    rewardBasedVideo->OnAdClosed = [post] { post([](AdmobHandler& h) { h.HandleRewardBasedVideoClosed(); }); };
    rewardBasedVideo->OnAdLeavingApplication = [post] {
        post([](AdmobHandler& h) { h.HandleRewardBasedVideoLeftApplication(); });
    };
    RequestRewardBasedVideo();
}

void AdmobHandler::Update() {
    // Ticking before draining lets events raised inside Tick be handled in the same frame.
    if (sdk) sdk->Tick(runtime().time.deltaTime);
    queue_->Drain();
}

void AdmobHandler::ShowRewardVideoAd() {
    // Nothing to show: a new request goes out silently, and the player is told to try again.
    if (!rewardBasedVideo) {
        VideoToast::Tell(VideoToast::NoVideo());
        return;
    }
    if (!rewardBasedVideo->IsLoaded()) {
        RequestRewardBasedVideo();
        VideoToast::Tell(VideoToast::NoVideo());
        return;
    }
    ActivateBlockBG();
    showing_ = true;
    // Cleared for each show, so that an earlier video's reward cannot pass for this one's at the
    // close.
    rewardedThisShow_ = false;
    rewardBasedVideo->Show();
}

bool AdmobHandler::RewardAvailable() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdmobHandler::RequestRewardBasedVideo() {
    if (!rewardBasedVideo) return;
    // The stored choice is read at each request, so a change applies from the next load; a video
    // already loaded was requested under the older choice.
    std::string consent = runtime().prefs().GetString(Keys::kAdTypes, Keys::kDefaultAdTypes);
    AdRequest::Builder builder;
    if (consent == "NPA") builder.AddExtra("npa", "1");
    lastRequest = builder.Build();
    ++requestCount;
    rewardBasedVideo->LoadAd(lastRequest, RewardVideoID);
}

void AdmobHandler::ActivateBlockBG() {
    if (engine::GameObject* bg = BlockBg.get()) bg->SetActive(true);
    // A fallback for a show that reports no start: the cover lifts after 1.5 s. With the house
    // defaults the start comes at about 0.25 s and cancels this timer through CloseBlockBg.
    Invoke("CloseBlockBg", 1.5f);
}

void AdmobHandler::CloseBlockBg() {
    // Without the cancel, a timer left from this show could lift the next show's cover early.
    CancelBlockBG();
    if (engine::GameObject* bg = BlockBg.get()) bg->SetActive(false);
}

void AdmobHandler::CancelBlockBG() { CancelInvoke("CloseBlockBg"); }

void AdmobHandler::HandleRewardBasedVideoLoaded() {
    engine::Log::Line("HandleRewardBasedVideoLoaded event received");
}

void AdmobHandler::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    engine::Log::Line("HandleRewardBasedVideoFailedToLoad event received with message:" + message);
    // Subscribed screens hear of a failed load whichever request it came from, even the one sent
    // after a close. This handler does not retry; the next ShowRewardVideoAd does.
    if (onVideoRewardFailed.HasHandlers()) onVideoRewardFailed.Raise();
    CloseBlockBg();
}

void AdmobHandler::HandleRewardBasedVideoOpened() { engine::Log::Line("HandleRewardBasedVideoOpened event received"); }

void AdmobHandler::HandleRewardBasedVideoStarted() {
    CloseBlockBg();
    engine::Log::Line("HandleRewardBasedVideoStarted event received");
}

void AdmobHandler::HandleRewardBasedVideoRewarded(const Reward&) {
    if (onVideoRewarded.HasHandlers()) onVideoRewarded.Raise();
    isRewarded = true;
    rewardedThisShow_ = true;
}

// Depends on the reward being handled before the close: a finished video arrives with
// rewardedThisShow_ true and stays quiet, a skipped one arrives with it false and gets the toast.
void AdmobHandler::HandleRewardBasedVideoClosed() {
    engine::Log::Line("HandleRewardBasedVideoClosed event received");
    CloseBlockBg();
    // Closed before its end: no event tells the screens, so the player hears it here.
    if (showing_ && !rewardedThisShow_) VideoToast::Tell(VideoToast::Skipped());
    showing_ = false;
    RequestRewardBasedVideo();
}

void AdmobHandler::HandleRewardBasedVideoLeftApplication() {
    CloseBlockBg();
    engine::Log::Line("HandleRewardBasedVideoLeftApplication event received");
}

namespace RewardedVideo {

// Where a handler is already there, the new callback is dropped, the first one stays and the
// result is still true.
bool Subscribe(engine::Component& target, std::function<void()> success, std::function<void()> failure) {
    AdmobHandler* broker = AdmobHandler::instance.get();
    if (!broker) return false;
    // At most one pair per screen: a second tap while a video is pending must not make one
    // video pay twice.
    const engine::Object* key = &target;
    if (broker->onVideoRewarded.Count(key, kSuccessOp) == 0)
        broker->onVideoRewarded.Add(target, kSuccessOp, std::move(success));
    if (broker->onVideoRewardFailed.Count(key, kFailureOp) == 0)
        broker->onVideoRewardFailed.Add(target, kFailureOp, std::move(failure));
    return true;
}

void Unsubscribe(engine::Component& target) {
    AdmobHandler* broker = AdmobHandler::instance.get();
    if (!broker) return;
    const engine::Object* key = &target;
    broker->onVideoRewarded.Remove(key, kSuccessOp);
    broker->onVideoRewardFailed.Remove(key, kFailureOp);
}

// True means the broker was reached, not that a video plays. If none is loaded the player gets the
// toast and the handlers stay subscribed, so a later failed load still reaches failure.
bool Request(engine::Component& target, std::function<void()> success, std::function<void()> failure) {
    if (!Subscribe(target, std::move(success), std::move(failure))) return false;
    AdmobHandler::instance->ShowRewardVideoAd();
    return true;
}

}  // namespace RewardedVideo
