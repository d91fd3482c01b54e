// Callbacks that change the world while the runtime is walking it: destroying from OnDestroy,
// children born under a dying parent, Awake hiding its own object, scene loads from inside a
// load (those wait for the end of the next frame).
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "tests/support/harness.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;

namespace {

struct Counter : Component {
    int* enables = nullptr;
    int* destroys = nullptr;
    void OnEnable() override { if (enables) ++*enables; }
    void OnDestroy() override { if (destroys) ++*destroys; }
};

// Takes another object down with it.
struct TakesAlong : Component {
    Ref<GameObject> other;
    int destroys = 0;
    void OnDestroy() override {
        ++destroys;
        if (GameObject* o = other.get()) runtime().Destroy(*o);
    }
};

}  // namespace

TEST(RuntimeReentry, OnDestroyThatDestroysOthersRunsOncePerComponent) {
    tk_test::Harness h;
    auto& a = h.rt().CreateObject("A");
    auto& b = h.rt().CreateObject("B");
    auto& c = h.rt().CreateObject("C");
    int bystanderDestroys = 0;
    auto& ta = a.AddComponent<TakesAlong>();
    ta.other = Ref<GameObject>(b);
    auto& tb = b.AddComponent<TakesAlong>();
    tb.other = Ref<GameObject>(c);
    c.AddComponentWith<Counter>([&](Counter& k) { k.destroys = &bystanderDestroys; });
    int aDestroys = 0, bDestroys = 0;
    struct Watch : Component {
        TakesAlong* a; TakesAlong* b; int* ra; int* rb;
        void OnDestroy() override { *ra = a->destroys; *rb = b->destroys; }
    };
    // c goes last of the chain: by its OnDestroy both others have run theirs.
    c.AddComponentWith<Watch>([&](Watch& w) { w.a = &ta; w.b = &tb; w.ra = &aDestroys; w.rb = &bDestroys; });

    h.rt().Destroy(a);
    h.Frames(1);
    EXPECT_EQ(aDestroys, 1);
    EXPECT_EQ(bDestroys, 1);
    EXPECT_EQ(bystanderDestroys, 1);
    EXPECT_EQ(h.rt().FindObject("B"), nullptr);
    EXPECT_EQ(h.rt().FindObject("C"), nullptr);
}

TEST(RuntimeReentry, ChildMadeUnderADyingParentGoesWithIt) {
    tk_test::Harness h;
    auto& parent = h.rt().CreateObject("Content");
    h.rt().Destroy(parent);
    // Later in the same frame a list adds an entry to the content it has just thrown away.
    auto& late = h.rt().CreateObject("Entry", &parent);
    int destroys = 0;
    late.AddComponentWith<Counter>([&](Counter& k) { k.destroys = &destroys; });
    Ref<GameObject> rl(late);
    h.Frames(1);
    EXPECT_FALSE(rl);  // not left behind with a parent that no longer exists
    EXPECT_EQ(destroys, 1);
    for (GameObject* o : h.rt().AllObjects()) EXPECT_NE(o->name, "Entry");
}

TEST(RuntimeReentry, AwakeThatHidesItsObjectGetsNoOnEnable) {
    tk_test::Harness h;
    struct HidesItself : Component {
        int enables = 0;
        void Awake() override { gameObject().SetActive(false); }
        void OnEnable() override { ++enables; }
    };
    auto& root = h.rt().CreateObject("Root");
    root.SetActive(false);
    auto& panel = h.rt().CreateObject("Panel", &root);
    auto& c = panel.AddComponent<HidesItself>();
    root.SetActive(true);  // wakes the panel, which hides itself
    EXPECT_FALSE(panel.activeInHierarchy());
    EXPECT_EQ(c.enables, 0);
    panel.SetActive(true);
    EXPECT_EQ(c.enables, 1);  // shown for real: enabled exactly once
}

TEST(RuntimeReentry, SceneLoadAskedForWhileBuildingWaitsForTheNextFrame) {
    tk_test::Harness h;
    int builtSplash = 0, builtHome = 0;
    h.rt().RegisterScene("Splash", [&](engine::Runtime& rt) {
        ++builtSplash;
        rt.CreateObject("SplashLogo");
        rt.LoadScene("Home");  // a scene that moves on at once
        rt.CreateObject("SplashText");
    });
    h.rt().RegisterScene("Home", [&](engine::Runtime& rt) {
        ++builtHome;
        rt.CreateObject("HomeList");
    });
    h.rt().LoadScene("Splash");
    EXPECT_EQ(h.rt().sceneName(), "Splash");  // whole, not torn down half-built
    EXPECT_NE(h.rt().FindObject("SplashText"), nullptr);
    h.Frames(1);
    EXPECT_EQ(builtSplash, 1);
    EXPECT_EQ(builtHome, 1);
    EXPECT_EQ(h.rt().sceneName(), "Home");
    EXPECT_NE(h.rt().FindObject("HomeList"), nullptr);
    EXPECT_EQ(h.rt().FindObject("SplashLogo"), nullptr);
    EXPECT_EQ(h.rt().FindObject("SplashText"), nullptr);
}

TEST(RuntimeReentry, OnDestroyLoadingASceneDuringALoadDoesNotBuildTwice) {
    tk_test::Harness h;
    int builtA = 0, builtB = 0;
    struct LeavesForB : Component {
        void OnDestroy() override { runtime().LoadScene("B"); }
    };
    h.rt().RegisterScene("Start", [](engine::Runtime& rt) { rt.CreateObject("S").AddComponent<LeavesForB>(); });
    h.rt().RegisterScene("A", [&](engine::Runtime& rt) { ++builtA; rt.CreateObject("InA"); });
    h.rt().RegisterScene("B", [&](engine::Runtime& rt) { ++builtB; rt.CreateObject("InB"); });
    h.rt().LoadScene("Start");
    h.rt().LoadScene("A");  // outside a frame: tearing down Start asks for B
    EXPECT_EQ(h.rt().sceneName(), "A");
    h.Frames(1);
    EXPECT_EQ(builtA, 1);
    EXPECT_EQ(builtB, 1);
    EXPECT_EQ(h.rt().sceneName(), "B");
    EXPECT_NE(h.rt().FindObject("InB"), nullptr);
    EXPECT_EQ(h.rt().FindObject("InA"), nullptr);
}

TEST(RuntimeReentry, ChildHidingItsParentInOnEnableLeavesTheTreeConsistent) {
    tk_test::Harness h;
    struct HidesParent : Component {
        int enables = 0, disables = 0;
        void OnEnable() override {
            ++enables;
            gameObject().transform().parent()->SetActive(false);
        }
        void OnDisable() override { ++disables; }
    };
    struct Sibling : Component {
        int enables = 0;
        void OnEnable() override { ++enables; }
    };
    auto& parent = h.rt().CreateObject("Parent");
    parent.SetActive(false);
    auto& a = h.rt().CreateObject("A", &parent).AddComponent<HidesParent>();
    auto& b = h.rt().CreateObject("B", &parent).AddComponent<Sibling>();
    parent.SetActive(true);
    EXPECT_FALSE(parent.activeSelf());
    EXPECT_EQ(a.enables, 1);
    EXPECT_EQ(a.disables, 1);
    EXPECT_EQ(b.enables, 0);  // hidden again before its turn came
    h.Frames(2);
}

TEST(RuntimeReentry, TimedCallOfAComponentDestroyedThisFrameNeverRuns) {
    tk_test::Harness h;
    struct Timed : Component {
        int* fired;
        Timed() { RegisterOperation("Fire", [this] { ++*fired; }); }
    };
    struct Killer : Component {
        Ref<Timed> victim;
        void Update() override {
            if (Timed* t = victim.get()) runtime().Destroy(*t);
        }
    };
    int fired = 0;
    auto& t = h.rt().CreateObject("T").AddComponentWith<Timed>([&](Timed& x) { x.fired = &fired; });
    t.Invoke("Fire", 0.0f);
    h.rt().CreateObject("K").AddComponentWith<Killer>([&](Killer& k) { k.victim = Ref<Timed>(t); });
    h.Frames(3);
    EXPECT_EQ(fired, 0);
}

TEST(RuntimeReentry, AnObjectCannotBecomeAChildOfItsOwnSubtree) {
    tk_test::Harness h;
    auto& root = h.rt().CreateObject("Root");
    auto& mid = h.rt().CreateObject("Mid", &root);
    auto& leaf = h.rt().CreateObject("Leaf", &mid);
    EXPECT_THROW(root.transform().SetParent(&leaf), std::logic_error);  // strict in tests
    EXPECT_THROW(mid.transform().SetParent(&mid), std::logic_error);
    EXPECT_EQ(root.transform().parent(), nullptr);
    EXPECT_EQ(mid.transform().parent(), &root);
    EXPECT_TRUE(leaf.activeInHierarchy());  // no loop to walk round
    EXPECT_EQ(root.transform().childCount(), 1);
}
