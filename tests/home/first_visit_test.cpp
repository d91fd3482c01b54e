// A first visit of the home screen shows its panels one at a time, in order — the ad choice,
// the daily bonus, the main guide, then the list's first hint — each only after the one before
// has closed; the checks behind them still write their keys at once. The guide's texts carry
// the game's own numbers and its last page starts the game.
#include <gtest/gtest.h>

#include "ads/AdPolicy.h"
#include "core/SavedKeys.h"
#include "engine/ui.h"
#include "home/TankGuides.h"
#include "rewards/DailyBonus.h"
#include "scenes/ConsentSetup.h"
#include "scenes/HomeScene.h"
#include "scenes/SoundSetup.h"
#include "tests/support/harness.h"

namespace {

using engine::GameObject;

struct FirstVisit : testing::Test {
    tk_test::Harness h;

    FirstVisit() { Place(); }
    void Place() {
        scenes::AddGameSound(h.rt());
        scenes::AddConsentPanel(h.rt());
        h.rt().RegisterScene(scenes::kHomeScene, scenes::BuildHomeScene);
    }
    void EnterHome() {
        h.rt().LoadScene(scenes::kHomeScene);
        h.Frames(1);
    }
    GameObject& Obj(const std::string& name) {
        GameObject* o = h.rt().FindObject(name, true);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    std::string Text(const std::string& name) { return Obj(name).GetComponent<engine::Text>()->text; }

    // The panels and hints of a first visit now on screen, by name.
    std::vector<std::string> OnScreen() {
        std::vector<std::string> out;
        if (AdPolicy::instance && AdPolicy::instance->PanelIn) out.push_back("consent");
        if (Obj("DailyBonusPanel").activeInHierarchy()) out.push_back("bonus");
        if (Obj("GuidePage0").activeInHierarchy()) out.push_back("guide");
        if (Obj("TankGuide1").activeInHierarchy()) out.push_back("hint");
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(FirstVisit, PanelsComeOneAtATimeEachAfterThePreviousHasClosed) {
    EnterHome();
    EXPECT_EQ(OnScreen(), Names{"consent"});
    // Every check ran at the start and wrote its keys, whatever waits to be shown.
    EXPECT_EQ(h.prefs().GetInt(Keys::kAdSettingFirst, 0), 1);
    EXPECT_FALSE(h.prefs().GetString(Keys::kDayCheckBonus).empty());
    EXPECT_EQ(h.prefs().GetInt(Keys::kTankGuide1, 0), 1);

    AdPolicy::instance->AcceptPolicy();
    h.Seconds(0.7f);  // the choice is made, the panel on its way out
    EXPECT_EQ(OnScreen(), Names{"consent"});
    h.Seconds(0.6f);
    EXPECT_EQ(OnScreen(), Names{"bonus"});

    h.rt().FindObjectOfType<DailyBonus>()->ClickCollectBtn(0);
    h.Seconds(0.9f);
    EXPECT_EQ(OnScreen(), Names{}) << "the claimed coins land first, then a breath";
    h.Seconds(0.6f);
    EXPECT_EQ(OnScreen(), Names{"guide"});

    TankGuides& guide = *h.rt().FindObjectOfType<TankGuides>();
    for (int i = 0; i < 6; ++i) guide.ClickNext();
    h.Frames(1);
    EXPECT_TRUE(Obj("GuidePage6").activeInHierarchy());
    EXPECT_EQ(OnScreen(), Names{}) << "the hint waits for the guide's end";
    guide.ClickNext();
    h.Seconds(0.5f);
    EXPECT_EQ(OnScreen(), Names{"hint"});
}

TEST_F(FirstVisit, TheGuideSaysTheWalletAndTheSlotsAsTheyAreAndItsLastPageStarts) {
    h.prefs().SetInt(Keys::kAdSettingFirst, 1);
    h.prefs().SetInt(Keys::kTankSlotCount, 4);
    EnterHome();
    h.rt().FindObjectOfType<DailyBonus>()->ClickCollectBtn(0);  // 100 + 25
    h.Seconds(1.5f);
    ASSERT_TRUE(Obj("GuidePage0").activeInHierarchy());
    EXPECT_NE(Text("GuidePage0Text").find("4 tank slots"), std::string::npos) << Text("GuidePage0Text");
    EXPECT_EQ(Text("GuideNextLabel"), "<b>Next</b>");
    TankGuides& guide = *h.rt().FindObjectOfType<TankGuides>();
    guide.ClickNext();
    EXPECT_NE(Text("GuidePage1Text").find("125 coins"), std::string::npos) << Text("GuidePage1Text");
    for (int i = 0; i < 5; ++i) guide.ClickNext();
    EXPECT_EQ(Text("GuideNextLabel"), "<b>Start</b>");
}

TEST_F(FirstVisit, ALaterVisitShowsNoneOfThemAndADueBonusAtOnce) {
    EnterHome();
    AdPolicy::instance->AcceptPolicy();
    h.Seconds(1.5f);
    h.rt().FindObjectOfType<DailyBonus>()->ClickCollectBtn(0);
    h.Seconds(1.5f);
    h.rt().FindObjectOfType<TankGuides>()->ClickSkip();

    EnterHome();
    h.Seconds(1);
    EXPECT_EQ(OnScreen(), Names{});

    h.AdvanceClock(86'400 + 60);
    EnterHome();
    EXPECT_EQ(OnScreen(), Names{"bonus"});
}

}  // namespace
