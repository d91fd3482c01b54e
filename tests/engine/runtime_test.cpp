// Objects, components, scenes, timed calls and routines of the runtime.
#include <gtest/gtest.h>

#include "engine/routine.h"
#include "engine/runtime.h"
#include "tests/support/harness.h"

using engine::Component;
using engine::GameObject;
using engine::Ref;

namespace {

// Records its lifecycle into a shared journal.
struct Journal : Component {
    // Null by default, so a test that adds a bare Journal just for its type or lifetime needs no
    // log; Note then drops the entry.
    std::vector<std::string>* out = nullptr;
    std::string id;
    int updates = 0;
    void Note(const std::string& what) { if (out) out->push_back(id + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Timed : Component {
    int fired = 0;
    std::vector<double> at;
    // Registering in the constructor lets a test call Invoke as soon as AddComponent returns. The
    // callback captures this, so it is only valid while the component lives.
    Timed() { RegisterOperation("Fire", [this] { ++fired; at.push_back(runtime().time.time); }); }
};

}  // namespace

TEST(Runtime, RefReadsEmptyOnlyAfterTheFrameThatDestroys) {
    tk_test::Harness h;
    auto& obj = h.rt().CreateObject("Fish");
    auto& j = obj.AddComponent<Journal>();
    Ref<GameObject> ro(obj);
    Ref<Journal> rc(j);
    h.rt().Destroy(obj);
    EXPECT_TRUE(ro);  // still there until the frame ends
    h.Frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_EQ(h.rt().FindObject("Fish"), nullptr);
}

TEST(Runtime, DestroyingAParentTakesItsChildren) {
    tk_test::Harness h;
    auto& parent = h.rt().CreateObject("Parent");
    auto& child = h.rt().CreateObject("Child", &parent);
    Ref<GameObject> rc(child);
    h.rt().Destroy(parent);
    h.Frames(1);
    EXPECT_FALSE(rc);
}

TEST(Runtime, BuildBatchDeliversAwakeInCreationOrderAfterEverythingExists) {
    tk_test::Harness h;
    std::vector<std::string> log;
    {
        // The inner scope matters: the batch holds back Awake and OnEnable until its destructor
        // runs at the closing brace, so the log is still empty once both objects are complete.
        engine::Runtime::BuildBatch batch(h.rt());
        auto& a = h.rt().CreateObject("A");
        a.AddComponentWith<Journal>([&](Journal& j) { j.out = &log; j.id = "a"; });
        auto& b = h.rt().CreateObject("B");
        b.AddComponentWith<Journal>([&](Journal& j) { j.out = &log; j.id = "b"; });
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    h.Frames(1);
    EXPECT_EQ(log.back(), "b:Start");
}

TEST(Runtime, HiddenObjectsWaitForAwakeAndSkipUpdates) {
    tk_test::Harness h;
    std::vector<std::string> log;
    auto& panel = h.rt().CreateObject("Panel");
    // Hidden before the component is added, so even Awake is put off, not just OnEnable.
    panel.SetActive(false);
    auto& j = panel.AddComponentWith<Journal>([&](Journal& jj) { jj.out = &log; jj.id = "p"; });
    h.Frames(2);
    EXPECT_TRUE(log.empty());
    panel.SetActive(true);
    // SetActive(true) delivers both callbacks before it returns; no frame runs in between, so
    // there is no Start yet.
    EXPECT_EQ(log, (std::vector<std::string>{"p:Awake", "p:OnEnable"}));
    h.Frames(1);
    // One, not three: the two hidden frames added nothing.
    EXPECT_EQ(j.updates, 1);
    panel.SetActive(false);
    EXPECT_EQ(log.back(), "p:OnDisable");
}

TEST(Runtime, FindsOnlyActiveComponentsOfTheType) {
    tk_test::Harness h;
    auto& a = h.rt().CreateObject("A");
    a.AddComponent<Journal>();
    auto& b = h.rt().CreateObject("B");
    b.AddComponent<Journal>();
    b.SetActive(false);
    h.rt().CreateObject("C").AddComponent<Timed>();
    EXPECT_EQ(h.rt().FindObjectsOfType<Journal>().size(), 1u);
    EXPECT_EQ(h.rt().FindObjectsOfType<Journal>(true).size(), 2u);
    EXPECT_EQ(&h.rt().FindObjectOfType<Journal>()->gameObject(), &a);
}

TEST(Runtime, SceneLoadKeepsSurvivorsAndHappensAtTheEndOfTheFrame) {
    tk_test::Harness h;
    h.rt().RegisterScene("One", [](engine::Runtime& rt) { rt.CreateObject("InOne"); });
    h.rt().RegisterScene("Two", [](engine::Runtime& rt) { rt.CreateObject("InTwo"); });
    h.rt().LoadScene("One");
    // Outside a frame a load takes effect at once, so Keeper and Loader are both made after One is
    // built, and only DontDestroyOnLoad sets them apart when Two replaces it.
    auto& keeper = h.rt().CreateObject("Keeper");
    h.rt().DontDestroyOnLoad(keeper);
    Ref<GameObject> rk(keeper);

    struct Loader : Component {
        void Update() override {
            if (runtime().time.frameCount == 1) {
                runtime().LoadScene("Two");
                seenDuringFrame = runtime().FindObject("InOne") != nullptr;
            }
        }
        bool seenDuringFrame = false;
    };
    auto& loader = h.rt().CreateObject("Loader").AddComponent<Loader>();
    // The loader goes down with scene One, so after the frame only this Ref may be asked about it;
    // the plain reference dangles.
    Ref<Loader> rl(loader);
    h.Frames(1);
    EXPECT_EQ(h.rt().sceneName(), "Two");
    EXPECT_NE(h.rt().FindObject("InTwo"), nullptr);
    EXPECT_EQ(h.rt().FindObject("InOne"), nullptr);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
}

TEST(Runtime, UnknownSceneLogsAndChangesNothing) {
    tk_test::Harness h;
    h.rt().RegisterScene("One", [](engine::Runtime& rt) { rt.CreateObject("InOne"); });
    h.rt().LoadScene("One");
    // The name has to be looked up before the old scene is torn down, otherwise One would be lost
    // with nothing to replace it.
    h.rt().LoadScene("Nowhere");
    EXPECT_EQ(h.rt().sceneName(), "One");
    EXPECT_NE(h.rt().FindObject("InOne"), nullptr);
    EXPECT_TRUE(h.log().Contains("\"Nowhere\""));
}

TEST(Runtime, TimedCallsFollowTheScaledGameClockAndCancelByName) {
    tk_test::Harness h;
    auto& t = h.rt().CreateObject("T").AddComponent<Timed>();
    h.rt().time.timeScale = 0.5f;
    t.Invoke("Fire", 0.3f);  // 0.6 s of real frames at half speed
    // At 60 frames a second, 35 frames at half speed give about 0.292 game seconds, just short of
    // 0.3; two more give 0.308 and the call fires.
    h.Frames(35);            // 0.583 s real
    EXPECT_EQ(t.fired, 0);
    h.Frames(2);
    EXPECT_EQ(t.fired, 1);

    t.Invoke("Fire", 1.0f);
    t.Invoke("Fire", 2.0f);
    EXPECT_TRUE(t.IsInvoking("Fire"));
    // One cancel by name drops both pending calls. The 300 frames after it are 2.5 game seconds,
    // beyond both due times, so a call left over would raise the count to 2 or 3.
    t.CancelInvoke("Fire");
    h.Frames(300);
    EXPECT_EQ(t.fired, 1);
}

TEST(Runtime, TimedCallOfAnUnlistedOperationFailsLoudly) {
    tk_test::Harness h;
    auto& t = h.rt().CreateObject("T").AddComponent<Timed>();
    // The name is checked when the call is scheduled, so a misspelt operation throws here and not
    // a second later.
    EXPECT_THROW(t.Invoke("Nothing", 1.0f), std::logic_error);
}

TEST(Runtime, TimedCallsDieWithTheirComponent) {
    tk_test::Harness h;
    auto& obj = h.rt().CreateObject("T");
    obj.AddComponent<Timed>().Invoke("Fire", 0.1f);
    h.rt().Destroy(obj);
    // The call was due after 0.1 s, about six frames, so 20 frames go well past it, while the
    // component is gone after the first.
    h.Frames(20);  // nothing to call, nothing crashes
    SUCCEED();
}

TEST(Runtime, RoutinesWaitGameSecondsAndFrames) {
    tk_test::Harness h;
    auto& owner = h.rt().CreateObject("R").AddComponent<Timed>();
    std::vector<std::string> steps;
    h.rt().StartRoutine(owner, engine::Routine()
                                   .Then([&] { steps.push_back("now"); })
                                   .WaitFrame()
                                   .Then([&] { steps.push_back("next frame"); })
                                   .Wait(0.3f)
                                   .Then([&] { steps.push_back("after 0.3"); }));
    // The steps before the first wait run inside StartRoutine itself, before any frame.
    EXPECT_EQ(steps, std::vector<std::string>{"now"});
    h.Frames(1);
    EXPECT_EQ(steps.size(), 2u);
    // The 0.3 s count from the frame that ran the second step: 17 frames are 0.283 s, and two more
    // make 0.317 s.
    h.Frames(17);
    EXPECT_EQ(steps.size(), 2u);
    h.Frames(2);
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(h.rt().RoutineCount(), 0);
}

TEST(Runtime, RoutineStopsWhenItsOwnerIsHidden) {
    tk_test::Harness h;
    auto& owner = h.rt().CreateObject("R").AddComponent<Timed>();
    bool ran = false;
    h.rt().StartRoutine(owner, engine::Routine().Wait(0.1f).Then([&] { ran = true; }));
    owner.gameObject().SetActive(false);
    h.Frames(30);
    EXPECT_FALSE(ran);
}

TEST(Runtime, FixedStepRunsEveryTwoHundredthsOfAGameSecond) {
    tk_test::Harness h;
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto& c = h.rt().CreateObject("C").AddComponent<Counter>();
    h.Frames(61);  // the first frame starts it
    // The 60 frames after the first are one game second, and 1 / 0.02 = 50 steps. The margin of
    // one allows for rounding in the summed frame times.
    EXPECT_NEAR(c.steps, 50, 1);
}

// Components whose type keeps the engine's own Update, FixedUpdate or Start are left out of the
// frame's loops once that is seen; everything else goes on in creation order, a type derived from
// such a type with an Update of its own included, and components made or shown later too.
TEST(Runtime, TypesThatDoNothingEachFrameAreLeftOutAndTheRestKeepTheirOrder) {
    tk_test::Harness h;
    std::vector<std::string> log;
    struct Plain : Component {};
    struct Updates : Plain {
        std::vector<std::string>* out = nullptr;
        std::string id;
        void Update() override { out->push_back(id); }
    };
    struct Steps : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    struct Starts : Component {
        int starts = 0;
        void Start() override { ++starts; }
    };
    // Update writes through its log pointer unchecked, so the pointer is set here, in the setup
    // callback, before any frame can run.
    auto updates = [&](const std::string& id, GameObject* parent = nullptr) -> Updates& {
        return h.rt().CreateObject(id, parent).AddComponentWith<Updates>([&](Updates& u) { u.out = &log, u.id = id; });
    };
    h.rt().CreateObject("p1").AddComponent<Plain>();
    updates("a");
    h.rt().CreateObject("p2").AddComponent<Plain>();
    updates("b");
    auto& steps = h.rt().CreateObject("s").AddComponent<Steps>();
    auto& starts = h.rt().CreateObject("t").AddComponent<Starts>();
    h.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
    EXPECT_GT(steps.steps, 0);
    EXPECT_EQ(starts.starts, 1);

    // After the types have been seen: new components of each, one hidden at first, one destroyed.
    log.clear();
    auto& panel = h.rt().CreateObject("panel");
    panel.SetActive(false);
    // c is created before d but stays silent while its panel is hidden; its place in the order is
    // fixed here, as the later log shows.
    updates("c", &panel);
    h.rt().CreateObject("p3").AddComponent<Plain>();
    Updates& d = updates("d");
    auto& laterSteps = h.rt().CreateObject("s2").AddComponent<Steps>();
    auto& laterStarts = h.rt().CreateObject("t2").AddComponent<Starts>();
    h.Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
    panel.SetActive(true);
    h.rt().Destroy(d.gameObject());
    log.clear();
    h.Frames(2);
    // c, shown late, still comes right after b by creation order. d was destroyed between frames
    // and gets no further Update, though a destroyed object stays until the frame ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    h.Frames(2);
    EXPECT_GT(laterSteps.steps, 0);
    EXPECT_EQ(laterStarts.starts, 1);
    EXPECT_EQ(starts.starts, 1);
}

TEST(Transform, WorldValuesComposeAndReparentKeepsWorld) {
    tk_test::Harness h;
    auto& parent = h.rt().CreateObject("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = h.rt().CreateObject("C");
    child.transform().SetPosition({12, 4, 0});
    // The true keeps the world values, so the local ones are worked out from the parent: x is (12
    // - 10) / 2 = 1, y is (4 - 0) / 2 = 2, and the local scale must become 0.5 for the world scale
    // to stay 2 * 0.5 = 1.
    child.transform().SetParent(&parent, true);
    EXPECT_FLOAT_EQ(child.transform().position().x, 12);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(child.transform().lossyScale().x, 1);
}
