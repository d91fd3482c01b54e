// The frame rate a real run keeps to: 30 a second once nothing has happened for a minute, 60
// again at the first input; the battery saver keeps every screen at 30; something the player
// follows (falling food, a turning wheel) keeps the full rate; the calm mode's own rate wins.
#include <gtest/gtest.h>

#include <functional>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "scenes/SoundSetup.h"
#include "shell/Comfort.h"
#include "tests/support/harness.h"

namespace {

// Seconds of frames at the calm rate's pace, with nothing touched.
void Idle(tk_test::Harness& h, float seconds) { h.Frames(static_cast<int>(seconds * 30), 1.0f / 30); }

}  // namespace

TEST(IdlePace, AMinuteWithoutInputDrawsAt30AndTheFirstInputBrings60Back) {
    tk_test::Harness h;
    h.Frames(2);
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);  // the program's own 60
    Idle(h, engine::Runtime::kIdleSeconds - 1);
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);
    Idle(h, 2);
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), engine::Runtime::kIdleFramesPerSecond);

    struct Case {
        const char* what;
        std::function<void(engine::Input&)> act;
    } cases[] = {
        {"a tap", [](engine::Input& in) { in.Press({100, 100}); }},
        {"the pointer moved", [](engine::Input& in) { in.Move({300, 200}); }},
        {"a key", [](engine::Input& in) { in.backDown = true; }},
        {"typing", [](engine::Input& in) { in.textTyped = "a"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Idle(h, engine::Runtime::kIdleSeconds + 1);
        ASSERT_EQ(h.rt().PacedFramesPerSecond(), engine::Runtime::kIdleFramesPerSecond);
        c.act(h.rt().input);
        h.Frames(1);
        EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);  // in the same frame
        h.rt().input.Release();
        h.Frames(1);
    }

    // something the player follows, and a new screen, keep it awake too
    Idle(h, engine::Runtime::kIdleSeconds + 1);
    h.rt().KeepAwake();
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);
    h.rt().RegisterScene("Other", [](engine::Runtime&) {});
    Idle(h, engine::Runtime::kIdleSeconds + 1);
    h.rt().LoadScene("Other");
    h.Frames(1);
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);
}

TEST(IdlePace, TheBatterySaverKeepsEveryScreenAt30AndTheCalmModeKeepsItsOwnRate) {
    tk_test::Harness h;
    Comfort::Choice c = Comfort::Stored(h.rt());
    c.batterySaver = true;
    Comfort::Save(h.rt(), c);
    EXPECT_EQ(h.prefs().GetInt(Keys::kBatterySaver, 0), 1);
    h.rt().input.Press({10, 10});
    h.Frames(1);
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 30);  // even with a finger down

    h.Restart();
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 0);
    Comfort::ApplyStored(h.rt());  // as the game does at start-up
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 30);

    c.batterySaver = false;
    Comfort::Save(h.rt(), c);
    h.rt().framesPerSecond = 24;  // a screen's own rate comes first
    EXPECT_EQ(h.rt().PacedFramesPerSecond(), 24);
}
