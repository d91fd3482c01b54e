// The collision world: ray casts, trigger contacts, resting bodies, 2D lookups and stays.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include "engine/render.h"
#include "tests/support/harness.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::Collider2D;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kStep = 0.02f;  // one frame = exactly one physics step

// Notes the trigger callbacks its object receives. On request it also destroys one or both objects
// from inside the callback, which puts the world's contact delivery to the test while it is still
// running.
class Recorder : public engine::Component {
public:
    std::vector<std::string> enters;
    int stays = 0;
    bool destroyOther = false;
    bool destroySelf = false;
    int* counter = nullptr;  // outlives a recorder that destroys itself
    void OnTriggerEnter(Collider& other) override {
        // The name is stored as text, so the record can still be compared after the other object
        // is gone. Recording comes before the destroy calls, so the contact that causes a
        // destruction is counted too.
        enters.push_back(other.gameObject().name);
        if (counter) ++*counter;
        if (destroyOther) runtime().Destroy(other.gameObject());
        if (destroySelf) runtime().Destroy(gameObject());
    }
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

// Gives each test a fresh harness and runtime, so gravity, layer settings and objects do not carry
// over from one test to the next.
class PhysicsTest : public ::testing::Test {
protected:
    // Has to be declared before rt, which is bound to this harness's runtime when the fixture is
    // built.
    tk_test::Harness h;
    engine::Runtime& rt = h.rt();

    // The position is the centre and the size the full edge length: size 1 at z 5 reaches from 4.5
    // to 5.5. No body is added, so the box stays where the test puts it.
    GameObject& Box(const std::string& name, Vec3 pos, Vec3 size, bool trigger, int layer = 0) {
        GameObject& o = rt.CreateObject(name);
        o.layer = layer;
        o.transform().SetPosition(pos);
        auto& c = o.AddComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    void Steps(int n) { h.Frames(n, kStep); }
};

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOfTheMaskedLayers) {
    Box("near", {0, 0, 2}, Vec3(1), true, 0);
    Box("fish", {0, 0, 5}, Vec3(1), true, 12);
    Box("farFish", {0, 0, 8}, Vec3(1), true, 12);
    Box("aside", {3, 0, 5}, Vec3(1), true, 12);

    engine::RaycastHit hit;
    // The mask has one bit per layer, so 1 << 12 (4096) leaves out "near" although it is closer.
    // The hit lies on the front face at z 4.5, not at the centre.
    ASSERT_TRUE(rt.physics().Raycast({0, 0, -9.27f}, {0, 0, 1}, hit, INFINITY, 1 << 12));
    EXPECT_EQ(hit.collider->gameObject().name, "fish");
    EXPECT_NEAR(hit.distance, 9.27f + 4.5f, 1e-4);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4);

    // Without a distance and a mask, layer 0 counts as well and the closest box wins.
    ASSERT_TRUE(rt.physics().Raycast({0, 0, -9.27f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name, "near");

    // Five units from z -9.27 end at -4.27, well short of the first face at 4.5.
    EXPECT_FALSE(rt.physics().Raycast({0, 0, -9.27f}, {0, 0, 1}, hit, 5.0f, 4096)) << "beyond the distance";
    EXPECT_FALSE(rt.physics().Raycast({0, 3, -9.27f}, {0, 0, 1}, hit, INFINITY, 4096)) << "above everything";
    EXPECT_FALSE(rt.physics().Raycast({0, 0, -9.27f}, {0, 0, 1}, hit, INFINITY, 1 << 3)) << "empty layer";
}

TEST_F(PhysicsTest, RaycastSkipsSwitchedOffAndDestroyedColliders) {
    GameObject& a = Box("a", {0, 0, 0}, Vec3(1), true, 12);
    GameObject& b = Box("b", {0, 0, 3}, Vec3(1), true, 12);
    engine::RaycastHit hit;
    // No step runs between the change and the ray: switching off, and the destroying below, must
    // show in the very next lookup.
    a.SetActive(false);
    ASSERT_TRUE(rt.physics().Raycast({0, 0, -5}, {0, 0, 1}, hit, INFINITY, 4096));
    EXPECT_EQ(hit.collider->gameObject().name, "b");
    rt.Destroy(b);
    EXPECT_FALSE(rt.physics().Raycast({0, 0, -5}, {0, 0, 1}, hit, INFINITY, 4096));
}

TEST_F(PhysicsTest, BoxBoundsFollowPositionScaleAndTurn) {
    GameObject& parent = rt.CreateObject("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetLocalScale(Vec3(2));
    GameObject& o = rt.CreateObject("box", &parent);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = {2, 1, 0.5f};
    // Extents are half sizes: 2 wide times the parent's scale 2, halved, is 2. The child sits at
    // the parent's origin, so the centre is the parent's position.
    engine::Bounds b = c.bounds();
    EXPECT_NEAR(b.extents.x, 2, 1e-5);
    EXPECT_NEAR(b.extents.y, 1, 1e-5);
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    // A quarter turn about y swaps the x and z extents.
    parent.transform().SetEulerAngles({0, 90, 0});
    // Asked for again because b is a copy from before the turn.
    b = c.bounds();
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4);
    EXPECT_NEAR(b.extents.z, 2, 1e-4);
}

TEST_F(PhysicsTest, TriggerEnterComesOncePerStartOfContact) {
    GameObject& zone = Box("zone", {0, 0, 0}, Vec3(1), true, 0);
    GameObject& mover = Box("mover", {5, 0, 0}, Vec3(1), false, 0);
    auto& zoneRec = zone.AddComponent<Recorder>();
    auto& moverRec = mover.AddComponent<Recorder>();

    Steps(3);
    EXPECT_TRUE(zoneRec.enters.empty());

    // The boxes now span -0.5 to 0.5 and 0 to 1 in x, so they overlap. Only the zone is a trigger,
    // yet both objects are told.
    mover.transform().SetPosition({0.5f, 0, 0});
    Steps(1);
    EXPECT_EQ(zoneRec.enters, std::vector<std::string>{"mover"});
    EXPECT_EQ(moverRec.enters, std::vector<std::string>{"zone"});

    mover.transform().SetPosition({0.8f, 0.2f, 0});  // still touching: no second event
    Steps(10);
    EXPECT_EQ(zoneRec.enters.size(), 1u);

    // The contact has to end in a step of its own. If the mover went away and back between two
    // steps, no new start would be seen.
    mover.transform().SetPosition({5, 0, 0});
    Steps(2);
    mover.transform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_EQ(zoneRec.enters.size(), 2u);
    EXPECT_EQ(moverRec.enters.size(), 2u);
}

TEST_F(PhysicsTest, TriggerEnterNeedsATriggerAndCollidingLayers) {
    GameObject& a = Box("a", {0, 0, 0}, Vec3(1), false, 0);
    Box("solid", {0.2f, 0, 0}, Vec3(1), false, 0);
    auto& ra = a.AddComponent<Recorder>();
    GameObject& f1 = Box("fish1", {10, 0, 0}, Vec3(1), true, 12);
    Box("fish2", {10.2f, 0, 0}, Vec3(1), true, 12);
    auto& rf = f1.AddComponent<Recorder>();
    // Set before the first step, since the two fish overlap from the beginning.
    rt.physics().IgnoreLayerCollision(12, 12);
    Steps(2);
    EXPECT_TRUE(ra.enters.empty()) << "two solid colliders raise no trigger event";
    EXPECT_TRUE(rf.enters.empty()) << "layer 12 ignores itself";
    // The fish have not moved. Allowing the pair again counts as a start of contact, so the event
    // comes with the next step.
    rt.physics().IgnoreLayerCollision(12, 12, false);
    Steps(1);
    EXPECT_EQ(rf.enters.size(), 1u);
}

TEST_F(PhysicsTest, TriggerEnterReachesTheBodyOnTheParentAndOnlyEnabledComponents) {
    GameObject& fish = rt.CreateObject("fishRoot");
    auto& body = fish.AddComponent<engine::Rigidbody>();
    // Keeps the root at the origin during the step.
    body.useGravity = false;
    auto& rootRec = fish.AddComponent<Recorder>();
    GameObject& col = Box("Collider", {0, 0, 0}, Vec3(1), true, 12);
    // The collider sits on the child and the body on the parent. A contact is reported to both
    // objects, which is why each has its own recorder.
    col.transform().SetParent(&fish);
    auto& colRec = col.AddComponent<Recorder>();
    GameObject& pellet = Box("pellet", {0.3f, 0, 0}, Vec3(0.2f), false, 0);
    auto& pelletRec = pellet.AddComponent<Recorder>();
    pelletRec.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(rootRec.enters, std::vector<std::string>{"pellet"});
    EXPECT_EQ(colRec.enters, std::vector<std::string>{"pellet"});
    EXPECT_TRUE(pelletRec.enters.empty()) << "a switched-off component hears nothing";
}

TEST_F(PhysicsTest, TheLayeredSearchFindsExactlyTheOverlappingPairs) {
    // Many fish (layer 12, ignoring itself) among pellets and one wide floor (layer 0): every
    // overlapping pair with a trigger is found once, and no other.
    rt.physics().IgnoreLayerCollision(12, 12);
    // The fixed seed gives the same layout on every run.
    engine::Random rnd(5);
    std::vector<GameObject*> fish, others;
    for (int i = 0; i < 300; ++i)
        fish.push_back(&Box("fish" + std::to_string(i), {rnd.Range(-7.f, 7.f), rnd.Range(-3.f, 3.f), rnd.Range(0.f, 4.f)},
                            {rnd.Range(0.5f, 1.6f), 0.5f, 0.5f}, true, 12));
    for (int i = 0; i < 30; ++i)
        others.push_back(&Box("pellet" + std::to_string(i), {rnd.Range(-7.f, 7.f), rnd.Range(-3.f, 3.f), rnd.Range(0.f, 4.f)},
                              Vec3(0.2f), i % 3 == 0, 0));
    others.push_back(&Box("floor", {0, -3.2f, 2}, {40, 1, 40}, false, 0));
    std::vector<Recorder*> recs;
    // Recorders are added to the pellets and the floor only; each of them is checked against a
    // plain count over all boxes.
    for (GameObject* o : others) recs.push_back(&o->AddComponent<Recorder>());
    Steps(1);
    for (size_t k = 0; k < others.size(); ++k) {
        engine::Bounds b = others[k]->GetComponent<BoxCollider>()->bounds();
        // Every fish is a trigger, so for fish an overlap is enough. Pairs among the others also
        // need one of the two to be a trigger.
        size_t expected = 0;
        for (GameObject* f : fish) expected += f->GetComponent<BoxCollider>()->bounds().Intersects(b);
        // Pellets that are triggers also touch the solid floor and each other.
        for (size_t j = 0; j < others.size(); ++j) {
            if (j == k) continue;
            bool trigger = others[k]->GetComponent<BoxCollider>()->isTrigger || others[j]->GetComponent<BoxCollider>()->isTrigger;
            expected += trigger && others[j]->GetComponent<BoxCollider>()->bounds().Intersects(b);
        }
        EXPECT_EQ(recs[k]->enters.size(), expected) << others[k]->name;
    }
    // Guards against a layout where nothing touches and zero equals zero. The floor's top is at
    // -2.7, so fish with a centre below -2.45 reach it, on average about 27 of the 300.
    EXPECT_GT(recs.back()->enters.size(), 10u) << "the floor is touched by many fish";
}

TEST_F(PhysicsTest, AHandlerMayDestroyWhatItTouched) {
    // Two fish reach one pellet in the same step; the pellet eats itself away at its first
    // contact, and the other fish's contact is not delivered any more.
    rt.physics().IgnoreLayerCollision(12, 12);
    GameObject& pellet = Box("pellet", {0, 0, 0}, Vec3(0.2f), false, 0);
    // Lives in the test because the pellet's recorder is destroyed along with the pellet and
    // cannot be asked afterwards.
    int pelletHeard = 0;
    auto& pr = pellet.AddComponent<Recorder>();
    pr.destroySelf = true;
    pr.counter = &pelletHeard;
    GameObject& f1 = Box("fish1", {0.1f, 0, 0}, Vec3(1), true, 12);
    GameObject& f2 = Box("fish2", {-0.1f, 0, 0}, Vec3(1), true, 12);
    auto& r1 = f1.AddComponent<Recorder>();
    auto& r2 = f2.AddComponent<Recorder>();
    // Turns false once the pellet is destroyed, whereas the plain reference must not be used after
    // the step.
    engine::Ref<GameObject> pelletRef(pellet);
    Steps(1);
    EXPECT_EQ(pelletHeard, 1);
    EXPECT_FALSE(pelletRef);
    // At most one, not exactly one: the test leaves open whether the first fish is still told once
    // the pellet has destroyed itself.
    EXPECT_LE(r1.enters.size() + r2.enters.size(), 1u);
    Steps(3);  // the removed collider leaves no stale contact behind

    // A handler that destroys the other object: the fish side still runs, nothing crashes.
    GameObject& p2 = Box("pellet2", {0, 0, 0}, Vec3(0.2f), false, 0);
    engine::Ref<GameObject> p2Ref(p2);
    // The first part may have left 0 or 1 here, so the second part compares against this count.
    size_t before = r1.enters.size() + r2.enters.size();
    r1.destroyOther = true;
    r2.destroyOther = true;
    Steps(1);
    EXPECT_FALSE(p2Ref);
    EXPECT_EQ(r1.enters.size() + r2.enters.size(), before + 1) << "the second fish came too late";
}

TEST_F(PhysicsTest, ABodySinksUnderWeakGravityAndRestsOnTheBoxBelow) {
    rt.physics().gravity = Vec3(0, -0.1f, 0);
    Box("sand", {0, -4, 0}, {20, 1, 10}, false, 0);                 // top at y -3.5
    Box("triggerShelf", {0, -1, 0}, {20, 0.2f, 10}, true, 0);       // a trigger holds nothing up
    Box("ignoredShelf", {0, -2, 0}, {20, 0.2f, 10}, false, 5);      // nor does an ignored layer
    rt.physics().IgnoreLayerCollision(5, 12);
    GameObject& fish = rt.CreateObject("fish");
    auto& rb = fish.AddComponent<engine::Rigidbody>();
    // The expected fall below has no mass in it, so a heavy body must sink just like a light one.
    rb.mass = 10;
    GameObject& col = Box("Collider", {0, 0, 0}, {1, 0.6f, 0.5f}, false, 12);
    col.transform().SetParent(&fish);

    Steps(50);  // 1 s: y = -0.1 * t^2 / 2 within the step error
    EXPECT_NEAR(fish.transform().position().y, -0.05f, 0.003f);
    EXPECT_FALSE(rb.sleeping);

    // The collider's bottom starts at -0.3 and has 3.2 to fall. At 0.1 per second squared that
    // takes about 8 s, so 13 s in all leave time to land and go to sleep.
    Steps(50 * 12);
    EXPECT_TRUE(rb.sleeping);
    EXPECT_EQ(rb.velocity, Vec3(0));
    // The child's box rests on the sand, not the root's origin, which stays 0.3 higher.
    EXPECT_NEAR(col.GetComponent<BoxCollider>()->bounds().Min().y, -3.5f, 1e-4);
    float rest = fish.transform().position().y;
    Steps(50);
    EXPECT_FLOAT_EQ(fish.transform().position().y, rest) << "it stays put";
}

TEST_F(PhysicsTest, KinematicAndGravityFreeBodiesDoNotFall) {
    rt.physics().gravity = Vec3(0, -0.1f, 0);
    GameObject& a = rt.CreateObject("a");
    a.AddComponent<engine::Rigidbody>().useGravity = false;
    GameObject& b = rt.CreateObject("b");
    b.AddComponent<engine::Rigidbody>().isKinematic = true;
    Steps(20);
    // Compared exactly: such a body must not be moved even by a rounding error.
    EXPECT_EQ(a.transform().position(), Vec3(0));
    EXPECT_EQ(b.transform().position(), Vec3(0));
}

TEST_F(PhysicsTest, EachSceneStartsWithItsOwnGravityAndLayerMatrix) {
    rt.RegisterScene("Tank", [](engine::Runtime& r) {
        r.physics().gravity = Vec3(0, -0.1f, 0);
        r.physics().IgnoreLayerCollision(12, 12);
        r.physics().IgnoreLayerCollision(2, 0);
    });
    // Sets nothing, so after loading it the checks see the defaults and not what "Tank" chose.
    rt.RegisterScene("Other", [](engine::Runtime&) {});
    rt.LoadScene("Tank");
    EXPECT_FALSE(rt.physics().LayersCollide(12, 12));
    EXPECT_FALSE(rt.physics().LayersCollide(0, 2)) << "both ways";
    rt.LoadScene("Other");
    EXPECT_TRUE(rt.physics().LayersCollide(12, 12));
    EXPECT_TRUE(rt.physics().LayersCollide(2, 0));
    EXPECT_EQ(rt.physics().gravity, Vec3(0, -9.81f, 0));
}

// Adds sprites with a 2D box collider, because the point lookup ranks its hits by how the sprites
// are drawn.
class Lookup2D : public PhysicsTest {
protected:
    engine::BoxCollider2D& Plant(const std::string& name, Vec2 pos, Vec2 size, int order) {
        GameObject& o = rt.CreateObject(name);
        // All plants share one depth and one sorting layer, so only the sorting order can decide
        // between them.
        o.transform().SetPosition({pos, 1.5f});
        auto& sr = o.AddComponent<engine::SpriteRenderer>();
        sr.sortingLayerName = "plants";
        sr.sortingOrder = order;
        auto& c = o.AddComponent<engine::BoxCollider2D>();
        c.size = size;
        return c;
    }
};

TEST_F(Lookup2D, TheTopMostByDrawOrderWins) {
    // The orders 7, 9, 8 differ from the order of creation, so neither the first nor the last one
    // created wins by chance.
    Plant("back", {0, 0}, {2, 2}, 7);
    Plant("front", {0.5f, 0}, {2, 2}, 9);
    Plant("middle", {0, 0.5f}, {2, 2}, 8);
    auto name = [&](Vec2 p) {
        // The lookup returns null where nothing is hit; the dash stands for that.
        Collider2D* c = rt.physics().OverlapPoint(p);
        return c ? c->gameObject().name : std::string("-");
    };
    // This point lies in all three boxes. The next is left of "front" and below "middle", and the
    // third is above the top of "back" at y 1.
    EXPECT_EQ(name({0.2f, 0.2f}), "front");
    EXPECT_EQ(name({-0.8f, -0.8f}), "back");
    EXPECT_EQ(name({-0.8f, 1.2f}), "middle");
    EXPECT_EQ(name({5, 5}), "-");
}

TEST_F(Lookup2D, PolygonsAreHitInsideTheirOutlineOnly) {
    GameObject& o = rt.CreateObject("ell");
    o.transform().SetPosition({10, 0, 0});
    o.transform().SetLocalScale(Vec3(2));
    auto& poly = o.AddComponent<engine::PolygonCollider2D>();
    // The points are local: doubled and moved by 10, the outline spans 10 to 14 in x and 0 to 4 in
    // y.
    poly.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // an L
    EXPECT_EQ(rt.physics().OverlapPoint({11, 1}), &poly);
    // In local terms this is (1.5, 1.5), inside the surrounding box but outside the outline.
    EXPECT_EQ(rt.physics().OverlapPoint({13, 3}), nullptr) << "the notch of the L";
    EXPECT_EQ(rt.physics().OverlapPoint({11, 3.5f}), &poly);
    engine::Rect2 r = poly.worldRect();
    EXPECT_NEAR(r.max.x, 14, 1e-5);
    EXPECT_NEAR(r.max.y, 4, 1e-5);
}

TEST_F(Lookup2D, ATriggerAreaHearsAStayEveryStep) {
    auto& area = Plant("area", {0, 0}, {2, 2}, 0);
    area.isTrigger = true;
    auto& rec = area.gameObject().AddComponent<Recorder>();
    auto& other = Plant("other", {1.5f, 0}, {2, 2}, 0);
    auto& otherRec = other.gameObject().AddComponent<Recorder>();
    // The boxes overlap from x 0.5 to 1. The first step of contact already counts as a stay, so
    // five steps give five, also for the side that is no trigger.
    Steps(5);
    EXPECT_EQ(rec.stays, 5);
    EXPECT_EQ(otherRec.stays, 5);
    // Now 5 to 7 in x, clear of the area: not even the first step after the move may add a stay.
    other.transform().SetPosition({6, 0, 0});
    Steps(5);
    EXPECT_EQ(rec.stays, 5);
}

TEST_F(Lookup2D, AStayNeedsTheOutlinesToMeetNotJustTheirBoxes) {
    // A wedge of a wheel (a quarter disc around its hub) and a small trigger in the box around
    // it, but outside the wedge itself: only turning the wedge over the trigger makes them meet.
    auto& area = Plant("needle", {0.9f, 0.9f}, {0.1f, 0.1f}, 0);
    area.isTrigger = true;
    auto& rec = area.gameObject().AddComponent<Recorder>();
    GameObject& wheel = rt.CreateObject("wheel");
    GameObject& wedge = rt.CreateObject("100", &wheel);
    auto& poly = wedge.AddComponent<engine::PolygonCollider2D>();
    // The hub comes first, then nine points on the arc from 0 to 90 degrees, 11.25 degrees apart;
    // the outline closes back to the hub.
    poly.points = {{0, 0}};
    for (int k = 0; k <= 8; ++k) {
        float a = 3.14159265f / 2 * static_cast<float>(k) / 8;
        poly.points.push_back({std::cos(a), std::sin(a)});
    }
    Steps(3);
    EXPECT_EQ(rec.stays, 0) << "the corner of the box around the wedge is not the wedge";
    area.transform().SetPosition({-0.3f, 0.5f, 0});  // at 121 degrees: outside until the wheel turns
    Steps(3);
    EXPECT_EQ(rec.stays, 0);
    // Only the parent is turned. The wedge's outline has to follow it, and the trigger, 0.58 from
    // the hub, then lies inside.
    wheel.transform().SetLocalEulerAngles({0, 0, 60});  // the wedge now covers 60..150 degrees
    Steps(3);
    EXPECT_EQ(rec.stays, 3);
}

}  // namespace
