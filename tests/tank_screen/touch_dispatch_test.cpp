// The tank screen's per-frame dispatch: fish taps, presses over the UI, selecting and dragging
// decorations, the save after a drag and the outline of the selection.
#include "tests/tank_screen/tank_screen_fixture.h"

#include <cmath>
#include <limits>

#include "aquarium/DecorPlace.h"

namespace tank_test {
namespace {

using TouchDispatch = TankScreen;

TEST_F(TouchDispatch, APressWhileFeedingDropsFoodAndTapsTheFish) {
    Open();
    GameObject& fish = StillFish({-3, 1, 2});
    Fish* f = fish.GetComponent<Fish>();
    f->Speed = 0.5f;
    M().ToggleFeedTime();
    ASSERT_TRUE(M().FeedMode);

    h.Press(ScreenOf(fish.transform().position()));
    h.Frames(1);
    EXPECT_EQ(Pellets(), 3);
    EXPECT_FLOAT_EQ(f->Speed, 4 * f->maxSpeed);
    EXPECT_TRUE(h.log().Contains("Collider"));  // the fish's collider object, logged by the tap
}

TEST_F(TouchDispatch, APressOverTheUiSelectsNothingAndSkipsHoldReleaseAndHighlight) {
    Open();
    // A plant under the fish-shop button of the bar.
    GameObject& hidden = Plant(0, 0);
    Vec2 button = Centre("OpenFishPanel");
    Vec3 under = WorldAt(button);
    hidden.transform().SetPosition({under.x, under.y - 0.4f, hidden.transform().position().z});
    h.Press(button);
    h.Frames(1);
    EXPECT_FALSE(M().DragObject);
    EXPECT_FALSE(Shown("EditPanel"));
    h.MoveTo({150, 420});  // lifted away from the button, so it does not click
    h.Release();
    h.Frames(1);
    ASSERT_FALSE(M().PanelMode);

    // Editing: a plant held by the finger, its outline taken away by hand to watch the highlight.
    GameObject& plant = Plant(0, -4);
    h.Press(OnDecoration(plant));
    h.Frames(1);
    ASSERT_EQ(M().DragObject.get(), &plant);
    ASSERT_TRUE(Shown("EditPanel"));
    h.Frames(1);
    const Vec3 before = plant.transform().position();
    h.prefs().SetFloat(Keys::PlantPosX("Tank02", 1), 99);
    h.rt().Destroy(*plant.GetComponent<engine::SpriteOutline>());

    // A second finger-down on the edit panel's face (no widget there), lifted in the same frame.
    const Vec2 face = Centre("EditPanel") + Vec2(110, 46);
    ASSERT_TRUE(h.rt().events().RaycastUI(face));
    h.Press(face);
    h.Release();
    h.Frames(1);
    EXPECT_EQ(plant.transform().position(), before) << "hold ran";
    EXPECT_TRUE(M().IsDrag) << "release ran";
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(Keys::PlantPosX("Tank02", 1), 0), 99) << "release saved";
    EXPECT_FALSE(plant.GetComponent<engine::SpriteOutline>()) << "highlight ran";
    EXPECT_EQ(M().DragObject.get(), &plant);

    h.Frames(1);  // a frame without a press runs the highlight again
    EXPECT_TRUE(plant.GetComponent<engine::SpriteOutline>());
}

TEST_F(TouchDispatch, DraggedDecorationsStopAtTheirBoundsAndXFollowsTheFinger) {
    struct Case {
        bool plant;
        float toY;      // where the finger takes the decoration's base
        float expectY;
    };
    int n = 0;
    for (Case c : {Case{true, 0.0f, -3.1f}, Case{true, -4.9f, -4.3f}, Case{true, -3.5f, -3.5f},
                   Case{false, -3.0f, -3.8f}, Case{false, -4.9f, -4.3f}, Case{false, -4.1f, -4.1f}}) {
        Open("Drag" + std::to_string(n++));
        GameObject& d = c.plant ? Plant(0, -2) : Accessory(0, -2);
        const float z = d.transform().position().z;
        Vec2 grab = OnDecoration(d);
        h.Press(grab);
        h.Frames(1);
        // The finger moves by the same amount the base should: the grab offset is kept.
        Vec3 base = d.transform().position();
        Vec3 target(5.5f, c.toY, z);
        h.MoveTo(grab + (ScreenOf(target) - ScreenOf(base)));
        h.Frames(1);
        Vec3 p = d.transform().position();
        EXPECT_NEAR(p.x, 5.5f, 1e-3) << (c.plant ? "plant " : "accessory ") << c.toY;
        EXPECT_NEAR(p.y, c.expectY, 1e-3) << (c.plant ? "plant " : "accessory ") << c.toY;
        EXPECT_FLOAT_EQ(p.z, z);
        h.Release();
        h.Frames(1);
    }
}

// The whole decoration stays within the 16:9 tank however far the finger goes, on both sides.
TEST_F(TouchDispatch, ADragSidewaysStopsWithTheWholeDecorationInsideTheTank) {
    int n = 0;
    for (bool plant : {true, false})
        for (float toX : {40.0f, -40.0f}) {
            Open("Side" + std::to_string(n++));
            GameObject& d = plant ? Plant(3, 0) : Accessory(3, 0);
            const float half = DecorPlace::HalfWidth(d);
            ASSERT_GT(half, 0.2f);
            Vec2 grab = OnDecoration(d);
            h.Press(grab);
            h.Frames(1);
            Vec3 base = d.transform().position();
            h.MoveTo(grab + (ScreenOf(Vec3(toX, base.y, base.z)) - ScreenOf(base)));
            h.Frames(1);
            const float x = d.transform().position().x;
            const char* what = plant ? "plant" : "accessory";
            EXPECT_NEAR(std::abs(x) + half, DecorPlace::kTankHalfWidth, 1e-3) << what << " to " << toX;
            EXPECT_EQ(x > 0, toX > 0) << what;
            EXPECT_NEAR(d.transform().position().y, base.y, 1e-4) << what;
            h.Release();
            h.Frames(1);
            EXPECT_FLOAT_EQ(h.prefs().GetFloat(plant ? Keys::PlantPosX("Side" + std::to_string(n - 1), 0)
                                                     : Keys::AccessPosX("Side" + std::to_string(n - 1), 0),
                                               0),
                            x)
                << what;
        }
}

// An item an older build saved beyond the tank's sides shows inside, but its saved place is
// only replaced once the player moves it: other saves and a mere tap keep it.
TEST_F(TouchDispatch, ADecorationSavedOutsideShowsInsideAndKeepsItsSavedPlaceUntilMoved) {
    auto& p = h.prefs();
    p.SetInt(Keys::PlantCount("Old"), 1);
    p.SetInt(Keys::PlantId("Old", 0), 0);
    p.SetFloat(Keys::PlantPosX("Old", 0), 14.5f);
    p.SetFloat(Keys::PlantPosY("Old", 0), -3.6f);
    p.SetInt(Keys::AccessCount("Old"), 1);
    p.SetInt(Keys::AccessId("Old", 0), 0);
    p.SetFloat(Keys::AccessPosX("Old", 0), -30);
    p.SetFloat(Keys::AccessPosY("Old", 0), -4.0f);
    Open("Old");
    GameObject& plant = *Tank().AllPlant[0];
    GameObject& rock = *Tank().AllAccess[0];
    EXPECT_NEAR(plant.transform().position().x + DecorPlace::HalfWidth(plant), DecorPlace::kTankHalfWidth, 1e-3);
    EXPECT_NEAR(rock.transform().position().x - DecorPlace::HalfWidth(rock), -DecorPlace::kTankHalfWidth, 1e-3);
    EXPECT_FLOAT_EQ(plant.transform().position().y, -3.6f);

    Tank().CreateFish(0);  // a purchase: the whole tank is saved
    h.Tap(OnDecoration(plant));  // selected, not moved: the release saves again
    ASSERT_EQ(M().DragObject.get(), &plant);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::PlantPosX("Old", 0), 0), 14.5f);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::AccessPosX("Old", 0), 0), -30);

    Vec2 grab = OnDecoration(plant);
    h.Press(grab);
    h.Frames(1);
    h.MoveTo(grab - Vec2(200, 0));
    h.Frames(1);
    h.Release();
    h.Frames(1);
    const float moved = plant.transform().position().x;
    EXPECT_LT(moved, DecorPlace::kTankHalfWidth - 2);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::PlantPosX("Old", 0), 0), moved);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::AccessPosX("Old", 0), 0), -30) << "the rock was not moved";
}

// A damaged place is not kept: the nearest place inside is what the next save writes.
TEST_F(TouchDispatch, ADecorationSavedAtNoNumberShowsInTheMiddleAndIsSavedThere) {
    auto& p = h.prefs();
    p.SetInt(Keys::PlantCount("Bad"), 1);
    p.SetInt(Keys::PlantId("Bad", 0), 0);
    p.SetFloat(Keys::PlantPosX("Bad", 0), std::numeric_limits<float>::quiet_NaN());
    p.SetFloat(Keys::PlantPosY("Bad", 0), -3.6f);
    Open("Bad");
    EXPECT_FLOAT_EQ(Tank().AllPlant[0]->transform().position().x, 0);
    Tank().RefreshTankList();
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::PlantPosX("Bad", 0), 1), 0);
}

TEST_F(TouchDispatch, ADragReleaseSavesOnceAndAReleaseWithoutADragSavesNothing) {
    Open();
    GameObject& plant = Plant(0, -2);
    const std::string x0 = Keys::PlantPosX("Tank02", 0);
    auto sentinel = [&] { h.prefs().SetFloat(x0, 99); };

    h.Press(OnDecoration(plant));
    h.Frames(1);
    h.MoveTo(OnDecoration(plant) + Vec2(150, 0));
    h.Frames(3);
    sentinel();
    h.Frames(2);  // still held: nothing is saved while dragging
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(x0, 0), 99);
    h.Release();
    h.Frames(1);
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(x0, 0), plant.transform().position().x);

    sentinel();
    h.Frames(3);
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(x0, 0), 99) << "saved again without a release";
    h.Tap({150, 300});  // empty water
    EXPECT_FLOAT_EQ(h.prefs().GetFloat(x0, 0), 99) << "a release without a drag saved";
}

int Outlines(GameObject& o) {
    int n = 0;
    for (const auto& c : o.components())
        if (!c->IsDestroying() && dynamic_cast<engine::SpriteOutline*>(c.get())) ++n;
    return n;
}

TEST_F(TouchDispatch, TheOutlineMovesWithTheSelectionAndARetapKeepsExactlyOne) {
    Open();
    GameObject& a = Plant(0, -4);
    GameObject& b = Accessory(0, 3);
    h.Tap(OnDecoration(a));
    EXPECT_EQ(Outlines(a), 1);

    h.Tap(OnDecoration(b));
    EXPECT_EQ(Outlines(a), 0);
    EXPECT_EQ(Outlines(b), 1);
    EXPECT_EQ(M().LastObject.get(), &a);
    EXPECT_TRUE(Shown("EditPanel"));

    h.Tap(OnDecoration(b));
    h.Tap(OnDecoration(b));
    EXPECT_EQ(Outlines(b), 1);
    EXPECT_EQ(Outlines(a), 0);

    h.Tap({150, 300});  // empty water keeps the selection
    EXPECT_EQ(M().DragObject.get(), &b);

    M().CloseEditPanel();
    h.Frames(1);
    EXPECT_EQ(Outlines(b), 0);
    EXPECT_FALSE(M().DragObject);
    EXPECT_TRUE(Shown("ButtonSet"));
}

TEST_F(TouchDispatch, SavedDecorationsAreLoggedAtStartAndStaySolid) {
    CommonVars::FishTank = "Reef";
    h.prefs().SetInt(Keys::PlantCount("Reef"), 1);
    h.prefs().SetInt(Keys::PlantId("Reef", 0), 2);
    h.prefs().SetFloat(Keys::PlantPosY("Reef", 0), -3.6f);
    Open("Reef");
    EXPECT_EQ(h.log().Count("Collider attached on " + Tank().AllPlant[0]->name), 1);
    for (engine::Collider2D* c : h.rt().physics().colliders2D()) EXPECT_FALSE(c->isTrigger);
    EXPECT_FLOAT_EQ(h.rt().physics().gravity.y, -0.1f);
    EXPECT_FALSE(Shown("CleanBtn"));
}

}  // namespace
}  // namespace tank_test
