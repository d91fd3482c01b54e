// The home screen on phones and tablets of every shape: the light along the whole top, the bar
// and the side columns at the real screen's edges and corners, the list under the bar reaching
// down to the bottom, and a tap on a control's centre hitting it.
#include "tests/home/home_fixture.h"
#include "tests/tank_screen/screen_shapes.h"

#include "ads/AdPolicy.h"
#include "scenes/ConsentSetup.h"
#include "scenes/Survivors.h"
#include "shell/ExitPanel.h"
#include "shell/Settings.h"

namespace home_test {
namespace {

class HomeShapes : public tank_test::Shaped<HomeScreen> {
public:
    void SetUp() override {
        FitScreen();
        OpenHome();
    }
};

TEST_P(HomeShapes, TheBarAndTheColumnsKeepToTheRealEdgesAndTheListFillsTheMiddle) {
    engine::Rect2 light = RectOf("HomeBG");
    EXPECT_NEAR(light.min.x, 0, 0.01f);
    EXPECT_NEAR(light.max.x, screen.x, 0.01f);
    EXPECT_NEAR(light.min.y, 0, 0.01f);

    for (const char* top : {"HomeTitle", "HomeCoinCount", "SettingBtn"}) EXPECT_LT(RectOf(top).min.y, 40) << top;
    EXPECT_NEAR((RectOf("HomeTitle").min.x + RectOf("HomeTitle").max.x) / 2, screen.x / 2, 0.01f);
    for (const char* left : {"OpenBonusPanel", "OpenWheelPanel", "MoreGamesClick"})
        EXPECT_LT(RectOf(left).min.x, 50) << left;
    for (const char* right : {"SettingBtn", "OpenStore", "OpenFunFacts", "RateUSManager"})
        EXPECT_GT(RectOf(right).max.x, screen.x - 50) << right;
    for (const char* bottom : {"MoreGamesClick", "RateUSManager"})
        EXPECT_GT(RectOf(bottom).max.y, screen.y - 110) << bottom;
    // The wheel's countdown stays on its button's caption.
    EXPECT_NEAR(RectOf("timerBox").min.x + RectOf("timerBox").max.x,
                RectOf("OpenWheelPanel").min.x + RectOf("OpenWheelPanel").max.x, 0.01f);

    // The list starts under the bar and reaches the bottom; its first entry sits at its top.
    engine::Rect2 list = RectOf("TankListView");
    EXPECT_NEAR(list.min.y, 120, 0.01f);
    EXPECT_NEAR(list.max.y, screen.y - 10, 0.01f);
    EXPECT_NEAR((list.min.x + list.max.x) / 2, screen.x / 2, 0.01f);
    EXPECT_NEAR(RectOf("AddEntry").min.y, list.min.y + 12, 0.01f);
}

TEST_P(HomeShapes, ATapOnTheCentreOfAControlHitsIt) {
    for (const char* name : {"OpenBonusPanel", "OpenStore", "OpenFunFacts", "MoreGamesClick", "RateUSManager",
                             "SettingBtn", "AddEntry"})
        ExpectTapHits(name);

    TapUI("OpenStore");
    EXPECT_TRUE(Shown("StorePanel"));
    ExpectTapHits("CloseStore");
    TapUI("CloseStore");
    EXPECT_FALSE(Shown("StorePanel"));

    TapUI("AddEntry");
    ASSERT_TRUE(Shown("AddPanel"));
    TapUI("fishTankInputName");
    ASSERT_TRUE(Shown("Keyboard"));
    Key("R");
    Key("E");
    Key("E");
    Key("F");
    Key("Enter");
    h.Frames(1);
    EXPECT_EQ(Shows(0), "REEF");  // every key hit where it is drawn
    ExpectTapHits("CloseTankGuide2");
    TapUI("CloseTankGuide2");
    EXPECT_FALSE(Shown("TankGuide2"));

    TapUI("OpenBonusPanel");
    EXPECT_TRUE(Shown("DailyBonusPanel"));
}

TEST_P(HomeShapes, TheSlidingPanelsComeToRestInTheMiddleOfTheRealScreen) {
    // Each singleton's own panel, a child named "Panel" of its object.
    auto rectOf = [&](const std::string& owner) {
        return Obj(owner).FindChild("Panel")->GetComponent<engine::UIRect>()->ScreenRect();
    };
    auto expectMiddle = [&](const std::string& owner) {
        const engine::Rect2 r = rectOf(owner);
        EXPECT_NEAR((r.min.x + r.max.x) / 2, screen.x / 2, 1) << owner;
        EXPECT_NEAR((r.min.y + r.max.y) / 2, screen.y / 2, 1) << owner;
    };
    scenes::AddExitPanel(h.rt());
    scenes::AddConsentPanel(h.rt());
    h.Frames(1);
    ASSERT_TRUE(Settings::instance && ExitPanel::instance && AdPolicy::instance);

    Settings::instance->OpenSettingPanel();
    h.Seconds(1);
    expectMiddle("Settings");
    Settings::instance->CloseSettingPanel();
    h.Seconds(1);
    EXPECT_LT(rectOf("Settings").max.y, 0) << "gone above";

    AdPolicy::instance->OpenPanel();
    h.Seconds(1);
    expectMiddle("AdPolicy");
    AdPolicy::instance->ClosePanel();
    h.Seconds(1);

    h.rt().input.backDown = true;
    h.Frames(1);
    h.Seconds(1);
    ASSERT_TRUE(ExitPanel::instance->PanelIn);
    expectMiddle("ExitPanel");
    ExitPanel::instance->ClosePanel();
    h.Seconds(1);
    EXPECT_GT(rectOf("ExitPanel").min.y, screen.y) << "gone below";
}

INSTANTIATE_TEST_SUITE_P(Phones, HomeShapes, tank_test::Shapes(), tank_test::ShapeName);

}  // namespace
}  // namespace home_test
