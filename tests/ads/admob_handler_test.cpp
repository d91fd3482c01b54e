// The rewarded-video broker against a scripted SDK, and the house-video service behind it.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ads/AdmobHandler.h"
#include "ads/HouseAdService.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "scenes/AdsSetup.h"
#include "tests/support/harness.h"

namespace {

// An SDK whose outcomes the test decides; it records what the broker asked of it.
class FakeSdk : public RewardedAdSdk, public RewardBasedVideoAd {
public:
    void Initialize(const std::string& id) override { appId = id; }
    RewardBasedVideoAd& RewardedVideo() override { return *this; }
    // Only records the request. It neither sets loaded nor raises an event, so each test decides
    // when, and whether, a load succeeds or fails.
    void LoadAd(const AdRequest& r, const std::string& unit) override {
        requests.push_back(r);
        adUnit = unit;
    }
    bool IsLoaded() const override { return loaded; }
    // Showing uses the video up, so a test must set loaded again before it expects another show,
    // as the loop in EveryCloseRequestsTheNextVideo does.
    void Show() override { ++shows; loaded = false; }
    std::string appId, adUnit;
    std::vector<AdRequest> requests;
    bool loaded = false;
    int shows = 0;
};

// A running broker wired to the fake SDK. The SDK object is shared: the broker holds it through
// its sdk field, while the test keeps its own pointer to raise events and read the recorded
// requests. broker and block are plain pointers to objects created in h's runtime, so they are
// good only while h lives and those objects are not destroyed.
struct Broker {
    tk_test::Harness h;
    std::shared_ptr<FakeSdk> sdk = std::make_shared<FakeSdk>();
    AdmobHandler* broker = nullptr;
    engine::GameObject* block = nullptr;

    // The consent must be in the prefs before the frame at the end, because Start builds the first
    // request there. An empty string leaves the key unset, so that case stands for a player who
    // has not chosen yet.
    explicit Broker(const std::string& consent = "") {
        if (!consent.empty()) h.prefs().SetString(Keys::kAdTypes, consent);
        block = &h.rt().CreateObject("BlockBg");
        block->SetActive(false);
        auto& obj = h.rt().CreateObject("AdmobHandler");
        broker = &obj.AddComponentWith<AdmobHandler>([&](AdmobHandler& a) {
            a.AdmobAndroidID = "app-1";
            a.RewardVideoID = "unit-1";
            a.TestRewardVideoID = "test-unit";
            a.sdk = sdk;
            a.BlockBg = engine::Ref<engine::GameObject>(*block);
        });
        h.Frames(1);  // Start: initialise and the first request
    }
    // Events reach the game in the broker's next update, on the main thread.
    void Deliver() { h.Frames(1); }
};

struct Screen : engine::Component {
    int paid = 0, failed = 0;
    void Ask() {
        // Whichever handler runs first removes the screen's subscription, so one request ends in
        // at most one count. The next Ask subscribes afresh.
        RewardedVideo::Subscribe(*this, [this] { ++paid; RewardedVideo::Unsubscribe(*this); },
                                 [this] { ++failed; RewardedVideo::Unsubscribe(*this); });
        AdmobHandler::instance->ShowRewardVideoAd();
    }
    // Both handlers capture this, so a screen destroyed while still waiting must take them out of
    // the broker, or a later event would call into a dead object.
    void OnDestroy() override { RewardedVideo::Unsubscribe(*this); }
};

}  // namespace

TEST(AdmobHandler, RequestCarriesTheNonPersonalisedExtraOnlyForNPA) {
    struct Case { const char* stored; bool npa; };
    // The stored text is matched exactly: "NPA" adds the extra, while lower-case "npa" counts as
    // no match and sends an ordinary request.
    for (Case c : {Case{"NPA", true}, Case{"PA", false}, Case{"npa", false}, Case{"", false}}) {
        Broker b(c.stored);
        ASSERT_EQ(b.sdk->requests.size(), 1u) << c.stored;
        const auto& extras = b.sdk->requests[0].extras;
        EXPECT_EQ(!extras.empty(), c.npa) << c.stored;
        if (c.npa) {
            EXPECT_EQ(extras[0], (std::pair<std::string, std::string>{"npa", "1"}));
        }
        EXPECT_EQ(b.sdk->appId, "app-1");
        EXPECT_EQ(b.sdk->adUnit, "unit-1");
    }
}

TEST(AdmobHandler, TestModeUsesTheTestAdUnit) {
    tk_test::Harness h;
    auto sdk = std::make_shared<FakeSdk>();
    h.rt().CreateObject("AdmobHandler").AddComponentWith<AdmobHandler>([&](AdmobHandler& a) {
        // Both unit ids are filled in, so the check at the end shows that TestMode made the choice
        // and not that one of them was empty.
        a.RewardVideoID = "unit-1";
        a.TestMode = true;
        a.TestRewardVideoID = "test-unit";
        a.sdk = sdk;
    });
    h.Frames(1);
    EXPECT_EQ(sdk->adUnit, "test-unit");
}

TEST(AdmobHandler, ShowWithNothingLoadedOnlyRequestsAgain) {
    Broker b;
    auto& s = b.h.rt().CreateObject("Screen").AddComponent<Screen>();
    s.Ask();
    // One request came from Start and the second from asking while nothing was loaded.
    EXPECT_EQ(b.sdk->requests.size(), 2u);
    EXPECT_EQ(b.sdk->shows, 0);
    EXPECT_FALSE(b.block->activeSelf());
    EXPECT_EQ(b.broker->onVideoRewarded.Count(), 1);  // stays subscribed
}

TEST(AdmobHandler, BlockingBackgroundGoesWhenTheVideoStartsAndNotAgain) {
    Broker b;
    b.sdk->loaded = true;
    b.broker->ShowRewardVideoAd();
    EXPECT_TRUE(b.block->activeSelf());
    b.h.Seconds(0.4f);
    b.sdk->OnAdStarted();
    b.Deliver();
    EXPECT_FALSE(b.block->activeSelf());
    b.block->SetActive(true);  // whatever shows it later, the pending 1.5 s hide is gone
    // By now about 1.9 s have passed since the show (0.4 + 1.5), so a hide still pending from it
    // would have fired and switched the object off.
    b.h.Seconds(1.5f);
    EXPECT_TRUE(b.block->activeSelf());
    EXPECT_TRUE(b.h.log().Contains("HandleRewardBasedVideoStarted event received"));
}

TEST(AdmobHandler, BlockingBackgroundGoesAfterOneAndAHalfSecondsWithoutAStart) {
    Broker b;
    b.sdk->loaded = true;
    b.broker->ShowRewardVideoAd();
    // The two waits bracket the limit: still shown at 1.45 s, gone at 1.55 s.
    b.h.Seconds(1.45f);
    EXPECT_TRUE(b.block->activeSelf());
    b.h.Seconds(0.1f);
    EXPECT_FALSE(b.block->activeSelf());
}

TEST(AdmobHandler, FailureWithAndWithoutSubscribers) {
    Broker b;
    // Nobody has subscribed yet, so this first failure has only the log to reach.
    b.sdk->OnAdFailedToLoad("No fill");
    b.Deliver();
    EXPECT_TRUE(b.h.log().Contains("HandleRewardBasedVideoFailedToLoad event received with message:No fill"));

    auto& s = b.h.rt().CreateObject("Screen").AddComponent<Screen>();
    s.Ask();
    b.sdk->OnAdFailedToLoad("again");
    b.Deliver();
    EXPECT_EQ(s.failed, 1);
    EXPECT_EQ(s.paid, 0);
    // The failure handler drops the rewarded subscription too, so a later reward cannot pay for a
    // request that has already failed.
    EXPECT_FALSE(b.broker->onVideoRewarded.HasHandlers());
    EXPECT_FALSE(b.broker->onVideoRewardFailed.HasHandlers());
}

TEST(AdmobHandler, EveryCloseRequestsTheNextVideo) {
    Broker b;
    for (bool rewarded : {true, false}) {
        // Counted afresh each round because the list keeps growing: 1 after Start, 2 after the
        // first close, 3 after the second.
        size_t before = b.sdk->requests.size();
        b.sdk->loaded = true;
        b.broker->ShowRewardVideoAd();
        if (rewarded) b.sdk->OnAdRewarded(Reward{"coins", 1});
        b.sdk->OnAdClosed();
        b.Deliver();
        EXPECT_EQ(b.sdk->requests.size(), before + 1);
        EXPECT_TRUE(b.h.log().Contains("HandleRewardBasedVideoClosed event received"));
    }
}

TEST(AdmobHandler, ASecondTapWhilePendingDoesNotPayTwice) {
    Broker b;
    auto& s = b.h.rt().CreateObject("Screen").AddComponent<Screen>();
    s.Ask();
    s.Ask();  // nothing loaded yet: two taps, one pair of handlers
    EXPECT_EQ(b.broker->onVideoRewarded.Count(), 1);
    b.sdk->loaded = true;
    s.Ask();
    // Three taps and one reward event: with a pair of handlers per tap this would pay three times.
    b.sdk->OnAdRewarded(Reward{});
    b.Deliver();
    EXPECT_EQ(s.paid, 1);
}

TEST(AdmobHandler, AClosedScreenIsNeverReached) {
    Broker b;
    auto& obj = b.h.rt().CreateObject("Screen");
    obj.AddComponent<Screen>().Ask();
    b.h.rt().Destroy(obj);
    b.h.Frames(1);
    EXPECT_FALSE(b.broker->onVideoRewarded.HasHandlers());
    b.sdk->OnAdRewarded(Reward{});
    b.Deliver();  // nothing to call, nothing crashes
    SUCCEED();
}

TEST(AdmobHandler, EventsFromAnotherThreadWaitForTheMainThread) {
    Broker b;
    auto& s = b.h.rt().CreateObject("Screen").AddComponent<Screen>();
    s.Ask();
    std::thread sdkThread([&] { b.sdk->OnAdRewarded(Reward{}); });
    // Joining first makes sure the event has been raised, so a count of 0 afterwards means it is
    // waiting for the frame, not that the thread was slow. It also keeps the two threads from
    // touching the count at the same time.
    sdkThread.join();
    EXPECT_EQ(s.paid, 0);  // not before the game's own frame
    b.Deliver();
    EXPECT_EQ(s.paid, 1);
}

TEST(HouseAds, LoadsPlaysAndRewardsOnlyWhenWatchedToTheEnd) {
    tk_test::Harness h;
    AdSettings cfg;
    cfg.loadDelaySeconds = 0.5f;
    cfg.videoSeconds = 2.0f;
    cfg.startDelaySeconds = 0.2f;
    auto path = h.dir().File("ads.json");
    {
        std::ofstream f(path);
        f << R"({"appId":"a","rewardedAdUnitId":"u","loadDelaySeconds":0.5,"videoSeconds":2,"startDelaySeconds":0.2})";
    }
    auto& broker = scenes::AddAdBroker(h.rt(), path);
    auto& s = h.rt().CreateObject("Screen").AddComponent<Screen>();
    // Longer than the 0.5 s load delay in the JSON, so the first video is ready.
    h.Seconds(0.6f);
    EXPECT_TRUE(h.log().Contains("HandleRewardBasedVideoLoaded event received"));
    EXPECT_TRUE(broker.RewardAvailable());

    s.Ask();
    // The video starts 0.2 s after the request and lasts 2 s. At 0.5 s it has opened and started
    // but cannot have ended; the 2 s wait further down reaches 2.5 s, past its end at about 2.2 s.
    h.Seconds(0.5f);
    EXPECT_TRUE(h.log().Contains("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(h.log().Contains("HandleRewardBasedVideoStarted event received"));
    EXPECT_EQ(s.paid, 0);
    h.Seconds(2.0f);
    EXPECT_EQ(s.paid, 1);

    // Skipped: closed, no reward, and the next one is on its way.
    h.Seconds(0.6f);
    s.Ask();
    h.Seconds(0.5f);
    auto* skip = h.rt().FindObject("HouseVideoSkip");
    ASSERT_NE(skip, nullptr);
    // Set before the skip, because closing the video sends the next request, and that is the one
    // meant to fail.
    scenes::HouseAds()->SetOutcome(HouseAdService::Outcome::Fail);
    skip->GetComponent<engine::Button>()->Click();
    // Long enough for the skipped video to have reached its end had it gone on playing, so an
    // unchanged count shows that skipping really forfeits the reward. It also covers the load
    // delay of the failing request.
    h.Seconds(3.0f);
    EXPECT_EQ(s.paid, 1);
    // One close from the video watched to its end and one from the skipped video.
    EXPECT_EQ(h.log().Count("HandleRewardBasedVideoClosed event received"), 2);
    // The request after the close fails.
    EXPECT_TRUE(h.log().Contains("HandleRewardBasedVideoFailedToLoad event received with message:"));
}
