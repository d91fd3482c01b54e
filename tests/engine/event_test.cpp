// Multicast events: add appends, remove drops the last occurrence, raise works on a snapshot,
// handlers of destroyed targets are skipped.
#include <gtest/gtest.h>

#include "engine/event.h"
#include "tests/support/harness.h"

TEST(Event, RemoveDropsOnlyTheLastOccurrence) {
    engine::Event e;
    std::string calls;
    int a = 0, b = 0;
    e.Add(&a, "A", [&] { calls += "a1"; });
    e.Add(&b, "B", [&] { calls += "b"; });
    e.Add(&a, "A", [&] { calls += "a2"; });
    e.Remove(&a, "A");
    e.Remove(&a, "Missing");  // no effect
    e.Raise();
    EXPECT_EQ(calls, "a1b");
}

TEST(Event, RaiseRunsEveryHandlerOfTheSnapshot) {
    engine::Event e;
    int a = 0, b = 0;
    int aRuns = 0, bRuns = 0;
    // Each handler removes both subscriptions, as the screens do.
    e.Add(&a, "A", [&] { ++aRuns; e.Remove(&a, "A"); e.Remove(&b, "B"); });
    e.Add(&b, "B", [&] { ++bRuns; e.Remove(&a, "A"); e.Remove(&b, "B"); });
    e.Raise();
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 1);
    EXPECT_FALSE(e.HasHandlers());
    e.Raise();
    EXPECT_EQ(aRuns, 1);
}

TEST(Event, HandlerOfADestroyedTargetIsSkipped) {
    tk_test::Harness h;
    engine::Event e;
    auto& obj = h.rt().CreateObject("Screen");
    int runs = 0;
    e.Add(obj, "Paid", [&] { ++runs; });
    h.rt().Destroy(obj);
    h.Frames(1);
    e.Raise();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(e.Count(), 0);
}
