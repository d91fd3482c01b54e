// The tank screen on phones and tablets of every shape: the whole 16:9 tank in view, the
// controls at the real screen's edges, the world and the dust reaching every edge, and a tap on
// a control's centre hitting it.
#include <cmath>

#include "aquarium/DecorPlace.h"
#include "tests/tank_screen/screen_shapes.h"

namespace tank_test {
namespace {

class ScreenShapes : public Shaped<TankScreen> {
public:
    void SetUp() override {
        FitScreen();
        Open();
    }
};

TEST_P(ScreenShapes, TheWholeTankIsInViewAndTheWorldAndTheDustReachEveryEdge) {
    engine::Camera& cam = *M().MyCam;
    const Vec2 o = engine::ReferenceOrigin(screen);
    // The 16:9 tank is framed as on a 16:9 screen, in the middle.
    Vec3 topLeft = cam.WorldToScreen({-DecorPlace::kTankHalfWidth, 5, 0});
    Vec3 bottomRight = cam.WorldToScreen({DecorPlace::kTankHalfWidth, -5, 0});
    EXPECT_NEAR(topLeft.x, o.x, 0.01f);
    EXPECT_NEAR(topLeft.y, o.y, 0.01f);
    EXPECT_NEAR(bottomRight.x, o.x + engine::kRefWidth, 0.01f);
    EXPECT_NEAR(bottomRight.y, o.y + engine::kRefHeight, 0.01f);
    EXPECT_GE(screen.x, engine::kRefWidth);
    EXPECT_GE(screen.y, engine::kRefHeight);
    EXPECT_TRUE(screen.x == engine::kRefWidth || screen.y == engine::kRefHeight) << "grown on one side only";

    // Water, sand and the sand below it cover what the screen shows.
    auto covers = [&](const std::string& name, bool up, bool down) {
        auto* sr = Obj(name).GetComponent<engine::SpriteRenderer>();
        engine::SpritePlacement pl = engine::SpritePlacement::Of(*sr, cam);
        const float left = pl.at.x - pl.pivot.x, right = left + pl.w;
        const float top = pl.at.y - pl.pivot.y, bottom = top + pl.h;
        EXPECT_LE(left, 0) << name;
        EXPECT_GE(right, screen.x) << name;
        if (up) {
            EXPECT_LE(top, 0) << name;
        }
        if (down) {
            EXPECT_GE(bottom, screen.y) << name;
        }
    };
    covers("Water", true, true);
    covers("SandImg", false, false);
    // The sand reaches the bottom of the screen, from its own picture or the one below it.
    {
        auto bottomOf = [&](const std::string& name) {
            engine::SpritePlacement pl = engine::SpritePlacement::Of(*Obj(name).GetComponent<engine::SpriteRenderer>(), cam);
            return std::max(pl.at.y - pl.pivot.y + pl.h, pl.at.y - pl.pivot.y);
        };
        EXPECT_GE(std::max(bottomOf("SandImg"), bottomOf("SandDeep")), screen.y);
        EXPECT_EQ(Obj("SandDeep").GetComponent<engine::SpriteRenderer>()->sprite,
                  Obj("SandImg").GetComponent<engine::SpriteRenderer>()->sprite);
        M().ChangeSand(1);  // another sand: the deeper picture follows it
        EXPECT_EQ(Obj("SandImg").GetComponent<engine::SpriteRenderer>()->sprite, M().SandImgSpr[1]);
        EXPECT_EQ(Obj("SandDeep").GetComponent<engine::SpriteRenderer>()->sprite, M().SandImgSpr[1]);
    }

    // The dust covers the whole glass, and the stats panel's backdrop the whole screen.
    for (const char* full : {"Fungus", "StatsPanel"}) {
        engine::Rect2 r = RectOf(full);
        EXPECT_NEAR(r.min.x, 0, 0.01f) << full;
        EXPECT_NEAR(r.min.y, 0, 0.01f) << full;
        EXPECT_NEAR(r.max.x, screen.x, 0.01f) << full;
        EXPECT_NEAR(r.max.y, screen.y, 0.01f) << full;
    }
}

TEST_P(ScreenShapes, ControlsKeepToTheRealEdgesAndATapOnTheirCentreHitsThem) {
    // The bar: Home and Settings at the top left, the dock and the balance at the top right.
    for (const char* left : {"Home", "SettingBtn"}) {
        ExpectTapHits(left);
        EXPECT_LT(RectOf(left).min.x, 40) << left;
    }
    for (const char* right : {"ToggleFeedTime", "ToggleRemoveMode", "OpenFishPanel", "OpenPlantPanel",
                              "OpenAccessPanel", "OpenStonePanel", "OpenStatsPanel"})
        ExpectTapHits(right);
    EXPECT_GT(RectOf("BarCoins").max.x, screen.x - 30);
    EXPECT_LT(RectOf("BarCoins").min.y, 40);
    EXPECT_GT(RectOf("OpenStatsPanel").min.x, RectOf("ToggleFeedTime").max.x);

    // Real taps: feeding on and off, a shop in and out, the settings gear.
    TapUI("ToggleFeedTime");
    EXPECT_TRUE(M().FeedMode);
    ExpectTapHits("StopFeedbutton");
    EXPECT_GT(RectOf("StopFeedbutton").max.x, screen.x - 400);
    TapUI("StopFeedbutton");
    EXPECT_FALSE(M().FeedMode);

    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    ASSERT_TRUE(M().PanelMode);
    EXPECT_GE(RectOf("FishPanel").max.x, screen.x) << "the shop keeps to the right edge";
    EXPECT_GE(RectOf("FishPanel").max.y, screen.y) << "and reaches the bottom";
    ExpectTapHits("FishList2");
    ExpectTapHits("CloseFishPanel");
    TapUI("CloseFishPanel");
    EXPECT_FALSE(M().PanelMode);
    h.Seconds(0.6f);
    EXPECT_FALSE(Shown("FishPanel")) << "a closed shop hides beyond the real edge";

    TapUI("SettingBtn");
    h.Seconds(0.6f);
    ExpectTapHits("sliders0");
}

// The world under the finger is the world drawn there: a decoration at the tank's side is
// selected by a tap where it shows, and dragged to the real screen's edge it stops inside the
// 16:9 tank.
TEST_P(ScreenShapes, TouchOnTheWorldMapsExactlyAndTheDragStaysInTheTank) {
    GameObject& plant = Plant(0, 7.2f);
    Vec2 at = OnDecoration(plant);
    h.Press(at);
    h.Frames(1);
    ASSERT_EQ(M().DragObject.get(), &plant);
    h.MoveTo({screen.x - 1, at.y});
    h.Frames(1);
    h.Release();
    h.Frames(1);
    EXPECT_NEAR(plant.transform().position().x + DecorPlace::HalfWidth(plant), DecorPlace::kTankHalfWidth, 1e-3);

    GameObject& fish = StillFish({-7.5f, 3.5f, 2});
    fish.GetComponent<Fish>()->Speed = 0;
    h.Tap(ScreenOf(fish.transform().position()));
    EXPECT_FLOAT_EQ(fish.GetComponent<Fish>()->Speed, 4 * fish.GetComponent<Fish>()->maxSpeed);
}

// Food dropped on the water around the tank lands at the tank's nearest side, where fish swim.
TEST_P(ScreenShapes, FoodDroppedBesideTheTankLandsInsideIt) {
    M().ToggleFeedTime();
    for (Vec2 at : {Vec2(2, screen.y / 2), Vec2(screen.x - 2, 4), Vec2(screen.x / 2, screen.y - 2)}) {
        h.Tap(at);
        for (Floating* f : h.rt().FindObjectsOfType<Floating>()) {
            Vec3 p = f->transform().position();
            EXPECT_LE(std::abs(p.x), DecorPlace::kTankHalfWidth + 1e-4f) << at.x << "," << at.y;
            EXPECT_LE(std::abs(p.y), DecorPlace::kTankHalfHeight + 1e-4f) << at.x << "," << at.y;
        }
    }
    EXPECT_EQ(Pellets(), 9);
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenShapes, Shapes(), ShapeName);

}  // namespace
}  // namespace tank_test
