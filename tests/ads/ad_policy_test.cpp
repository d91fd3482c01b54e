// The ad-consent panel: the choice stored at once and read by the broker's next request, the
// slide in and out with the background's timing, the guards against a second open and a second
// press, the marks of the choice in force, and the privacy policy.
#include <gtest/gtest.h>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "tests/home/hub_fixture.h"

using engine::Vec3;

namespace {

class AdPolicyTest : public testing::Test {
protected:
    tk_test::HubRun run;
    engine::Runtime& rt() { return run.h.rt(); }
    AdPolicy& P() { return run.Consent(); }
    Vec3 PanelAt() { return P().Panel->transform().position(); }
    Vec3 Marker(int i) { return P().Pos[i]->transform().position(); }
    bool Background() { return P().BlockBG->activeSelf(); }
    std::string Stored() { return run.h.prefs().GetString(Keys::kAdTypes, "(none)"); }
    bool Marked(const engine::Ref<engine::GameObject>& b, const std::array<engine::SpriteRef, 2>& looks) {
        return b->GetComponent<engine::Image>()->sprite == looks[1];
    }
    void Open() {
        P().OpenPanel();
        run.h.Seconds(0.6f);
    }
};

}  // namespace

TEST_F(AdPolicyTest, DeclineAsksForNonPersonalisedVideosFromTheNextRequestAndAcceptStopsIt) {
    run.h.Frames(1);  // the broker starts: its first request, before any choice
    EXPECT_FALSE(run.sdk->LastRequestIsNonPersonalised());

    Open();
    P().CancelPolicy();
    EXPECT_EQ(Stored(), "NPA");  // at once, before the panel moves
    EXPECT_EQ(run.sdk->requests.size(), 1u);  // a video already asked for keeps its request
    run.broker->RequestRewardBasedVideo();
    EXPECT_TRUE(run.sdk->LastRequestIsNonPersonalised());

    run.h.Seconds(1.2f);
    Open();
    P().AcceptPolicy();
    EXPECT_EQ(Stored(), "PA");
    run.broker->RequestRewardBasedVideo();
    EXPECT_FALSE(run.sdk->LastRequestIsNonPersonalised());
}

TEST_F(AdPolicyTest, AChoiceSlidesThePanelOutAfterHalfASecondAndTheBackgroundGoesAtPointEight) {
    EXPECT_EQ(PanelAt(), Marker(0));
    EXPECT_FALSE(Background());
    Open();
    EXPECT_TRUE(P().PanelIn);
    EXPECT_TRUE(Background());
    EXPECT_EQ(PanelAt(), Marker(1));

    const int clicks = run.Clicks();
    P().AcceptPolicy();
    run.h.Seconds(0.45f);
    EXPECT_EQ(PanelAt(), Marker(1));  // still waiting
    run.h.Seconds(0.1f);
    EXPECT_EQ(run.Clicks(), clicks + 1);  // the close clicks
    run.h.Seconds(0.2f);
    EXPECT_TRUE(Background());
    run.h.Seconds(0.1f);  // 0.85 s after the press: 0.3 s into the slide
    EXPECT_FALSE(Background());
    EXPECT_FALSE(P().PanelIn);
    EXPECT_TRUE(rt().tweens().IsRunning(*P().Panel, engine::TweenKind::Move));
    run.h.Seconds(0.2f);
    EXPECT_EQ(PanelAt(), Marker(0));
}

TEST_F(AdPolicyTest, OpeningWhileInChangesNothing) {
    Open();
    P().OpenPanel();  // from the settings panel, say
    run.h.Frames(1);
    EXPECT_EQ(PanelAt(), Marker(1));
    EXPECT_FALSE(rt().tweens().IsRunning(*P().Panel, engine::TweenKind::Move));
    EXPECT_TRUE(Background());
}

TEST_F(AdPolicyTest, TwoQuickPressesKeepTheLatestChoiceAndSlideOutOnce) {
    Open();
    const int clicks = run.Clicks();
    P().AcceptPolicy();
    run.h.Seconds(0.2f);
    P().CancelPolicy();
    EXPECT_EQ(Stored(), "NPA");
    run.h.Seconds(0.4f);  // the first close has begun
    EXPECT_TRUE(rt().tweens().IsRunning(*P().Panel, engine::TweenKind::Move));
    P().AcceptPolicy();   // a press while it slides out
    EXPECT_EQ(Stored(), "PA");
    // Sample the slide: a second way out would first jump the panel back in.
    float lastY = PanelAt().y;
    for (int i = 0; i < 90; ++i) {
        run.h.Frames(1);
        EXPECT_LT(PanelAt().y, lastY + 50) << "frame " << i;
        lastY = PanelAt().y;
    }
    EXPECT_EQ(PanelAt(), Marker(0));
    EXPECT_EQ(run.Clicks(), clicks + 1);
    EXPECT_FALSE(Background());
    EXPECT_FALSE(P().PanelIn);
}

TEST_F(AdPolicyTest, TheButtonsMarkTheChoiceInForce) {
    P().CustomizePanel();
    EXPECT_TRUE(Marked(P().AcceptBtn, P().AcceptSpr));  // nothing stored: personalised, the default
    EXPECT_FALSE(Marked(P().CancelBtn, P().CancelSpr));
    Open();
    P().CancelPolicy();
    EXPECT_FALSE(Marked(P().AcceptBtn, P().AcceptSpr));
    EXPECT_TRUE(Marked(P().CancelBtn, P().CancelSpr));
    run.h.Seconds(1.2f);
    Open();
    P().AcceptPolicy();
    EXPECT_TRUE(Marked(P().AcceptBtn, P().AcceptSpr));
    EXPECT_FALSE(Marked(P().CancelBtn, P().CancelSpr));
}

TEST(AdPolicy, AStartAfterTheFirstVisitShowsTheStoredChoice) {
    tk_test::Harness h;
    h.prefs().SetInt(Keys::kAdSettingFirst, 1);
    h.prefs().SetString(Keys::kAdTypes, "NPA");
    AdPolicy& p = scenes::AddConsentPanel(h.rt());
    h.Frames(1);
    Settings::openConsentPanel = nullptr;
    EXPECT_TRUE(p.CancelBtn->GetComponent<engine::Image>()->sprite == p.CancelSpr[1]);
    EXPECT_TRUE(p.AcceptBtn->GetComponent<engine::Image>()->sprite == p.AcceptSpr[0]);
}

TEST_F(AdPolicyTest, PrivacyPolicyOpensTheAddressAndLeavesPanelAndChoiceAlone) {
    std::vector<std::string> opened;
    rt().urlOpener = [&](const std::string& url) { return opened.push_back(url), true; };
    Open();
    P().OpenPrivacyPolicy();
    run.h.Seconds(1.5f);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], scenes::ConsentSettings::Load().privacyPolicy);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_EQ(PanelAt(), Marker(1));
    EXPECT_TRUE(P().PanelIn);
    EXPECT_EQ(Stored(), "(none)");
}

TEST_F(AdPolicyTest, SettingsOffersAdSettingsThatOpensThisPanel) {
    auto& canvas = rt().CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    scenes::AddSettingsPanel(rt(), canvas);
    run.h.Frames(1);
    engine::GameObject* entry = rt().FindObject("OpenAdPolicy");
    ASSERT_NE(entry, nullptr);  // shown: a consent panel exists
    entry->GetComponent<engine::Button>()->Click();
    EXPECT_TRUE(P().PanelIn);
}
