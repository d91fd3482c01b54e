// The motion helpers and the tweening component under them.
#include <gtest/gtest.h>

#include "engine/tween.h"
#include "engine/ui.h"
#include "shell/ExtensionMethods.h"
#include "tests/support/harness.h"

using engine::Vec3;

// Checks the motion helpers from the bottom up: first the spring curve as bare numbers, then the
// calls that start tweens on objects. The tests that need a runtime build a harness of their own,
// start a motion, step time forward and read the transform or the count of running tweens. Several
// read a value straight after the call, before a frame has run, because the start of a motion must
// be in place by then. Expected times come from the curve: a feature at 0.58 of its length falls
// at 0.58 of the tween's duration.
TEST(Spring, CurveMatchesItsShape) {
    auto f = [](float p) { return engine::EaseValue(engine::Ease::Spring, p); };
    EXPECT_FLOAT_EQ(f(0), 0);
    EXPECT_NEAR(f(0.1f), 0.313f, 0.002f);
    EXPECT_NEAR(f(0.3f), 0.761f, 0.002f);
    EXPECT_NEAR(f(0.5f), 1.051f, 0.002f);
    EXPECT_FLOAT_EQ(f(1), 1);
    // Samples the curve in steps of 0.001, much finer than the 0.01 allowed for the peak's place.
    // The strict comparison keeps the earliest of equal peaks.
    float peak = 0, at = 0;
    for (int i = 0; i <= 1000; ++i) {
        float p = i / 1000.0f;
        if (f(p) > peak) peak = f(p), at = p;
    }
    EXPECT_NEAR(peak, 1.084f, 0.002f);
    EXPECT_NEAR(at, 0.58f, 0.01f);
}

TEST(Popup, ShowsAtOnceOvershootsAndEndsExactly) {
    tk_test::Harness h;
    auto& obj = h.rt().CreateObject("Fish");
    // Starts hidden, so the check after the call proves that Popup itself shows the object.
    obj.SetActive(false);
    ExtensionMethods::Popup(obj, 0, 1, 0.5f);
    EXPECT_TRUE(obj.activeSelf());
    // Read before a frame runs: the start scale has to be set by the call, or the fish would
    // appear at its old size first.
    EXPECT_FLOAT_EQ(obj.transform().localScale().x, 0);
    float peak = 0;
    double peakAt = 0;
    bool passedOne = false;
    double passedAt = 0;
    // The small margin absorbs rounding in the summed 0.01 s steps; without it a clock at
    // 0.4999999 would run one frame too many.
    while (h.rt().time.time < 0.5 - 1e-6) {
        h.Frames(1, 0.01f);
        float s = obj.transform().localScale().x;
        if (!passedOne && s >= 1) passedOne = true, passedAt = h.rt().time.time;
        if (s > peak) peak = s, peakAt = h.rt().time.time;
    }
    EXPECT_NEAR(passedAt, 0.22, 0.015);
    EXPECT_NEAR(peak, 1.08, 0.01);
    // The curve peaks at 0.58 of its length, so a popup of 0.5 s peaks at 0.58 * 0.5 = 0.29 s. The
    // tolerance covers the 0.01 s frame step.
    EXPECT_NEAR(peakAt, 0.29, 0.015);
    EXPECT_FLOAT_EQ(obj.transform().localScale().x, 1);
    EXPECT_EQ(h.rt().tweens().Count(obj), 0);

    ExtensionMethods::Popup(obj, 1, 0, 0.2f);
    h.Seconds(0.3f);
    EXPECT_TRUE(obj.activeSelf());  // shrunk to nothing, still shown
    EXPECT_FLOAT_EQ(obj.transform().localScale().x, 0);
}

TEST(RotateToZ, TurnsTheShortWayRound) {
    tk_test::Harness h;
    auto& obj = h.rt().CreateObject("Needle");
    obj.transform().SetEulerAngles({0, 0, 350});
    // From 350 to 10 is +20 through zero or -340 the other way. Halfway the angle is near 360,
    // which reads as 0; the long way would read about 180.
    ExtensionMethods::RotateToZ(obj, 10, 1.0f);
    h.Seconds(0.5f);
    EXPECT_NEAR(obj.transform().eulerAngles().z, 0, 0.5f);  // half of +20 from 350
    h.Seconds(0.6f);
    EXPECT_NEAR(obj.transform().eulerAngles().z, 10, 0.01f);
}

TEST(Tween, SameKindReplacesUnlessTheArgumentsAreTheSame) {
    tk_test::Harness h;
    auto& panel = h.rt().CreateObject("Panel");
    auto& a = h.rt().CreateObject("A");
    auto& b = h.rt().CreateObject("B");
    a.transform().SetPosition({0, 0, 0});
    b.transform().SetPosition({100, 0, 0});
    ExtensionMethods::MoveToSpring(panel, a, b, 0.5f);
    h.Seconds(0.2f);
    Vec3 mid = panel.transform().position();
    // The same slide again: dropped, the running one goes on.
    h.rt().tweens().Start(panel, engine::TweenKind::Move, {0, 0, 0}, {100, 0, 0}, 0.5f, engine::Ease::Spring, false);
    h.Frames(1);
    // 0.2 s is 0.4 of the slide, where the spring is still climbing towards its peak, so x may
    // only grow. A restart would have thrown the panel back near A.
    EXPECT_GT(panel.transform().position().x, mid.x - 1e-3f);
    // The way back before the first ends: jumps to B and slides to A; one move runs.
    ExtensionMethods::MoveToSpring(panel, b, a, 0.5f);
    EXPECT_FLOAT_EQ(panel.transform().position().x, 100);
    // One and not two: the slide back replaced the first. Two moves on one object would fight over
    // its position.
    EXPECT_EQ(h.rt().tweens().Count(panel), 1);
    h.Seconds(0.55f);
    EXPECT_FLOAT_EQ(panel.transform().position().x, 0);
}

TEST(Tween, WaitsWhileHiddenAndEndsWithTheObject) {
    tk_test::Harness h;
    auto& obj = h.rt().CreateObject("O");
    ExtensionMethods::MoveTo(obj, Vec3(0), Vec3(10, 0, 0), 1.0f);
    h.Seconds(0.5f);
    float x = obj.transform().position().x;
    obj.SetActive(false);
    h.Seconds(1.0f);
    EXPECT_FLOAT_EQ(obj.transform().position().x, x);
    obj.SetActive(true);
    // Half a second ran before hiding and the hidden second did not count, so 0.55 s more makes
    // 1.05 s, just past the tween's length of one second.
    h.Seconds(0.55f);
    EXPECT_FLOAT_EQ(obj.transform().position().x, 10);
    ExtensionMethods::MoveTo(obj, Vec3(0), Vec3(10, 0, 0), 1.0f);
    h.rt().Destroy(obj);
    // Two frames are far too few for the one-second move to finish by itself, so a count of zero
    // comes from the destruction.
    h.Frames(2);
    EXPECT_EQ(h.rt().tweens().Count(obj), 0);
}

TEST(HandGuide, LoopsUntilHideHand) {
    tk_test::Harness h;
    auto& hand = h.rt().CreateObject("Hand");
    hand.SetActive(false);
    auto& s = h.rt().CreateObject("S");
    auto& e = h.rt().CreateObject("E");
    e.transform().SetPosition({10, 0, 0});
    ExtensionMethods::HandGuide(hand, s, e, 1.0f);
    EXPECT_TRUE(hand.activeSelf());
    // Two full passes of 1 s and half of a third, so the hand is midway between 0 and 10.
    h.Seconds(2.5f);
    EXPECT_NEAR(hand.transform().position().x, 5, 0.3f);
    ExtensionMethods::HideHand(hand);
    EXPECT_FALSE(hand.activeSelf());
    EXPECT_EQ(h.rt().tweens().Count(hand), 0);
    // Hiding must also work on an object that has no guide running.
    auto& idle = h.rt().CreateObject("Idle");
    ExtensionMethods::HideHand(idle);
    EXPECT_FALSE(idle.activeSelf());
}

TEST(ExtensionMethods, ImmediateHelpers) {
    tk_test::Harness h;
    auto& a = h.rt().CreateObject("A");
    auto& b = h.rt().CreateObject("B");
    a.transform().SetPosition({0, 0, 5});
    b.transform().SetPosition({3, 4, -7});
    // Depth is left out: x and y differ by 3 and 4, giving 5. With the z difference of 12 the
    // result would be 13.
    EXPECT_FLOAT_EQ(ExtensionMethods::GetDistance(a, b), 5);

    std::vector<engine::GameObject*> group;
    for (float alpha : {0.2f, 0.3f, 0.5f}) {
        auto& o = h.rt().CreateObject("G");
        o.AddComponent<engine::CanvasGroup>();
        ExtensionMethods::SetAlpha(o, alpha);
        group.push_back(&o);
    }
    // The group's alpha is a sum, 0.2 + 0.3 + 0.5 = 1, not an average, which would be a third.
    EXPECT_NEAR(ExtensionMethods::GetAlpha(group), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ExtensionMethods::GetAlpha(std::vector<engine::GameObject*>{}), 0);
    EXPECT_EQ(ExtensionMethods::GetScale(std::vector<engine::GameObject*>{}), Vec3(0));

    // Has no CanvasGroup of its own, so the checks below also prove that EnableDrag adds one.
    auto& plain = h.rt().CreateObject("Plain");
    ExtensionMethods::EnableDrag(plain, false);
    auto* g = plain.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->blocksRaycasts);
    EXPECT_FALSE(g->interactable);
    ExtensionMethods::Play(plain, "Spin");  // no animator: nothing happens
}
