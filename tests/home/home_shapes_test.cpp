// The home screen on phones and tablets of every shape: the light along the whole top, the bar
// and the side columns at the real screen's edges and corners, the list under the bar reaching
// down to the bottom, and a tap on a control's centre hitting it.
#include "tests/home/home_fixture.h"

namespace home_test {
namespace {

struct Shape {
    const char* name;
    float w, h;  // pixels
};

class HomeShapes : public HomeScreen, public ::testing::WithParamInterface<Shape> {
public:
    Vec2 screen;
    void SetUp() override {
        screen = engine::ScreenFit(GetParam().w, GetParam().h);
        h.rt().input.screen = screen;
        OpenHome();
    }
    engine::Rect2 RectOf(const std::string& name) { return Obj(name).GetComponent<engine::UIRect>()->ScreenRect(); }
    // What a finger at the centre of the control would touch is the control (or a part of it).
    void ExpectTapHits(const std::string& name) {
        engine::Rect2 r = RectOf(name);
        EXPECT_GE(r.min.x, -1) << name;
        EXPECT_LE(r.max.x, screen.x + 1) << name;
        EXPECT_GE(r.min.y, -1) << name;
        EXPECT_LE(r.max.y, screen.y + 1) << name;
        engine::Graphic* g = h.rt().events().RaycastUI((r.min + r.max) * 0.5f);
        ASSERT_TRUE(g) << name << ": nothing under its centre";
        const GameObject* o = &g->gameObject();
        while (o && o->name != name) o = o->transform().parent();
        EXPECT_TRUE(o) << name << ": its centre hits " << g->gameObject().name;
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

INSTANTIATE_TEST_SUITE_P(Phones, HomeShapes,
                         ::testing::Values(Shape{"Wide2400x1080", 2400, 1080}, Shape{"Tablet1024x768", 1024, 768},
                                           Shape{"Reference1280x720", 1280, 720}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace home_test
