// Fish swimming: straight inside the tank, turning back outside it, darting, eat mode, and the
// pictures' facing.
#include <cmath>

#include "aquarium/FishAnimation.h"
#include "aquarium/RotateImgToLook.h"
#include "engine/render.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;
using engine::Vec3;

// Gives each movement test one fish that has just been fed, so hunger does not send it after food
// while its path is measured.
class MovementTest : public TankTest {
protected:
    engine::GameObject& OneFish() {
        SaveFish({0}, 0);
        FishTank& t = Open();
        // One frame is run first, so what a test sets afterwards is not overwritten by the fish's
        // first frame.
        h.Frames(1);
        return *t.AllFishes.at(0).get();
    }
};

TEST_F(MovementTest, InsideTheTankAFishGlidesStraightOn) {
    engine::GameObject& f = OneFish();
    Fish& fish = *f.GetComponent<Fish>();
    f.transform().SetPosition({0, 1, 2});
    // The fish starts facing along x, to the right or the left at random, so the expected way is
    // signed by heading.x.
    Vec3 heading = f.transform().forward();
    float speed = fish.Speed;
    // Half a second at a speed of at most 2 is at most one unit, far from the walls at x -7 and 7.
    h.Frames(30);
    Vec3 p = f.transform().position();
    EXPECT_NEAR(p.x, heading.x * speed * 30 / 60.0f, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-5);
    EXPECT_NEAR(p.z, 2, 1e-5);
    EXPECT_FLOAT_EQ(fish.Speed, speed);
    EXPECT_NEAR(glm::dot(f.transform().forward(), heading), 1.0f, 1e-6) << "no turn inside";
}

TEST_F(MovementTest, OutsideTheTankItTurnsBackTowardItsTargetWithANewSpeedEachFrame) {
    engine::GameObject& f = OneFish();
    Fish& fish = *f.GetComponent<Fish>();
    // Heading out of the right wall with no target picked yet: it turns toward the origin.
    f.transform().SetPosition({7.5f, 0, 2});
    fish.GetComponent<engine::Rigidbody>()->SetRotation(engine::QuatFromEuler({0, 90, 0}));
    fish.Speed = 8;
    FishTank& t = *rt().FindObjectOfType<FishTank>();
    float lastSpeed = -1;
    // The frame that brings the fish back leaves the loop before it is counted, so the speed check
    // covers frames that end outside. The limit of 600 frames, 10 seconds, keeps a fish that never
    // returns from hanging the test.
    int outside = 0, changes = 0, frames = 0;
    for (; frames < 600; ++frames) {
        h.Frames(1);
        if (t.TankBounds().Contains(f.transform().position())) break;
        ++outside;
        EXPECT_TRUE(fish.Speed >= 1 && fish.Speed <= 2) << fish.Speed;
        if (fish.Speed != lastSpeed) ++changes;
        lastSpeed = fish.Speed;
    }
    EXPECT_LT(frames, 600) << "it came back into the tank";
    EXPECT_GE(outside, 10);
    // Starting lastSpeed at -1 makes the first frame count as a change; the one missing change
    // allowed is for two equal draws in a row.
    EXPECT_GE(changes, outside - 1) << "drawn again every frame outside";
    Vec3 heading = f.transform().forward();
    h.Frames(5);
    EXPECT_NEAR(glm::dot(f.transform().forward(), heading), 1.0f, 1e-5) << "inside again: no more turning";
}

TEST_F(MovementTest, ADartFadesByAFixedAmountPerFrame) {
    engine::GameObject& f = OneFish();
    Fish& fish = *f.GetComponent<Fish>();
    f.transform().SetPosition({0, 0, 2});
    f.GetComponent<engine::Rigidbody>()->SetRotation(engine::QuatFromEuler({0, 0, 0}));  // into the tank, 2 units of room
    fish.GetAway();
    EXPECT_FLOAT_EQ(fish.Speed, 8);
    fish.Speed = 3;  // slow enough to stay inside for the frames below
    // Thirty frames of 1/240 second are an eighth of a second and less than 0.4 units of way. The
    // speed must drop by 30 * 0.0002 = 0.006 to 2.994 however short the frames are.
    h.Frames(30, 1.0f / 240);
    EXPECT_NEAR(fish.Speed, 3 - 30 * 0.0002f, 1e-5) << "per frame, not per second";
}

TEST_F(MovementTest, InEatModeAFishStopsAtTheFoodWithoutOvershooting) {
    engine::GameObject& f = OneFish();
    Fish& fish = *f.GetComponent<Fish>();
    f.GetComponent<FishBehaviour>()->SetEnabled(false);  // a fed fish would leave eat mode at once
    f.transform().SetPosition({0, 0, 2});
    fish.OnEatMode = true;
    fish.Speed = 4;
    fish.FoodDestination = {1, 0.5f, 2.5f};
    h.Frames(10);
    float d = glm::length(fish.FoodDestination - f.transform().position());
    // The start is about 1.225 units from the food and ten frames at speed 4 cover about 0.667,
    // which leaves about 0.558.
    EXPECT_NEAR(d, glm::length(Vec3(1, 0.5f, 0.5f)) - 4 * 10 / 60.0f, 1e-3);
    // These frames could cover 2 units, far more than the rest of the way, so a fish that did not
    // stop would be past the food. Exact equality shows that it lands on the point itself.
    h.Frames(30);
    EXPECT_EQ(f.transform().position(), fish.FoodDestination);
    h.Frames(5);
    EXPECT_EQ(f.transform().position(), fish.FoodDestination);
}

TEST_F(MovementTest, ThePicturesStayUprightAndFaceTheHeading) {
    engine::GameObject& f = OneFish();
    auto& anim = *f.GetComponent<FishAnimation>();
    auto* rb = f.GetComponent<engine::Rigidbody>();
    struct Case {
        float yaw;
        float facingSign;
    };
    for (Case c : {Case{90, 1}, Case{-90, -1}}) {
        rb->SetRotation(engine::QuatFromEuler({0, c.yaw, 0}));
        // Posing directly avoids running a frame, in which the fish could turn away from the
        // rotation just set.
        anim.Pose();
        EXPECT_NEAR(anim.Body->facing, c.facingSign, 1e-4);
        engine::Quat upright = anim.Body->transform().rotation();
        // A quaternion and its negative are the same rotation, so identity shows as w = 1 or w =
        // -1.
        EXPECT_NEAR(std::fabs(upright.w), 1, 1e-5) << "world rotation stays identity";
        EXPECT_NEAR(std::fabs(anim.Collider->transform().rotation().w), 1, 1e-5);
    }
    rb->SetRotation(engine::QuatFromEuler({0, 10, 0}));  // turning round, nearly across the depth
    anim.Pose();
    // At 10 degrees of yaw the heading points only about 0.17 along x, so the picture must be
    // clearly narrowed but not yet turned over.
    EXPECT_GT(anim.Body->facing, 0);
    EXPECT_LT(anim.Body->facing, 0.6f);
    auto* tail = anim.Tail.get();
    // Catalogue fish 0 has a tail picture of its own; the fixture's entries without one would not
    // serve here.
    ASSERT_NE(tail, nullptr);
    float before = tail->extraRotation;
    h.Frames(5);
    EXPECT_NE(tail->extraRotation, before) << "the tail beats";
}

TEST(Billboard, FacesTheMainCamera) {
    // A bare harness is enough, as the sign needs no more than a main camera in the scene.
    tk_test::Harness h;
    auto& cam = h.rt().CreateObject("cam");
    cam.transform().SetPosition({0, 0, -9.27f});
    cam.AddComponent<engine::Camera>();
    auto& o = h.rt().CreateObject("sign");
    o.transform().SetPosition({2, 1, 3});
    o.AddComponent<RotateImgToLook>();
    h.Frames(2);
    Vec3 to = glm::normalize(cam.transform().position() - o.transform().position());
    EXPECT_NEAR(glm::dot(o.transform().forward(), to), 1, 1e-5);
}

}  // namespace
