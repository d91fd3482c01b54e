// The message that tells the player what became of a video they asked for on the tank screen:
// none ready, skipped, or nothing to say when it paid. The broker's events are untouched.
#include "ads/VideoToast.h"

#include "scenes/AdsSetup.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

enum class Outcome { NoneReady, Skipped, Paid };

struct ToastCase {
    const char* name;
    bool sand;  // asked from the sand panel (else the stats panel's refill)
    Outcome outcome;
};

class VideoToasts : public TankScreen, public ::testing::WithParamInterface<ToastCase> {
public:
    VideoToasts() { scenes::AddVideoToast(h.rt()); }
    std::string Toast() { return VideoToast::instance ? VideoToast::instance->Showing() : "(no toast)"; }
};

TEST_P(VideoToasts, TellOnlyWhenNothingElseShowsWhatBecameOfTheVideo) {
    const ToastCase c = GetParam();
    Open();
    h.prefs().SetFloat(Keys::kFishFood, 0.2f);
    if (c.outcome != Outcome::NoneReady) {
        ads->Load();
        h.Frames(1);
    }
    const int loads = ads->loads;
    c.sand ? M().ChangeSand(2) : Stats().WatchVideoForRefillFood();
    h.Frames(1);
    switch (c.outcome) {
        case Outcome::NoneReady:
            EXPECT_EQ(Toast(), VideoToast::NoVideo());
            EXPECT_EQ(ads->loads, loads + 1) << "the broker still asks for one silently";
            EXPECT_EQ(Broker().onVideoRewarded.Count(), 1) << "the screen's handlers stay";
            break;
        case Outcome::Skipped:
            ads->OnAdOpening();
            ads->OnAdStarted();
            h.Frames(1);
            EXPECT_EQ(Toast(), "") << "nothing while the video plays";
            ads->OnAdClosed();
            h.Frames(1);
            EXPECT_EQ(Toast(), VideoToast::Skipped());
            break;
        case Outcome::Paid:
            ads->PlayToEnd();
            h.Frames(1);
            EXPECT_EQ(Toast(), "");
            break;
    }
    h.Seconds(0.5f);
    EXPECT_EQ(c.sand ? M().IsUnlocked(2) : Food() == 1.0f, c.outcome == Outcome::Paid);
    // The message goes by itself.
    h.Seconds(3.5f);
    EXPECT_EQ(Toast(), "");
    EXPECT_FALSE(Obj("VideoToastPanel").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(TankScreen, VideoToasts,
                         ::testing::Values(ToastCase{"SandNoneReady", true, Outcome::NoneReady},
                                           ToastCase{"SandSkipped", true, Outcome::Skipped},
                                           ToastCase{"SandPaid", true, Outcome::Paid},
                                           ToastCase{"RefillNoneReady", false, Outcome::NoneReady},
                                           ToastCase{"RefillSkipped", false, Outcome::Skipped},
                                           ToastCase{"RefillPaid", false, Outcome::Paid}),
                         [](const ::testing::TestParamInfo<ToastCase>& i) { return std::string(i.param.name); });

// A skipped video, then one that pays: the second close says nothing; the toast survives the
// scene change with the broker.
TEST_F(VideoToasts, ASkipDoesNotCarryOverToTheNextVideoAndTheToastSurvivesScenes) {
    Open();
    ads->Load();
    h.Frames(1);
    Broker().ShowRewardVideoAd();
    ads->OnAdClosed();
    h.Frames(1);
    ASSERT_EQ(Toast(), VideoToast::Skipped());
    h.Seconds(4);
    Open();
    ads->Load();
    h.Frames(1);
    Broker().ShowRewardVideoAd();
    ads->PlayToEnd();
    h.Frames(1);
    EXPECT_EQ(Toast(), "");
    Broker().ShowRewardVideoAd();  // none loaded now
    EXPECT_EQ(Toast(), VideoToast::NoVideo());
}

}  // namespace
}  // namespace tank_test
