// The sliders of the tank screen (music, sound, the edit panel's size): a finger on the handle
// where it is drawn at either end means exactly the range's end.
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

struct SliderCase {
    const char* name;
    const char* handle;
};

class SliderEnds : public TankScreen, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderEnds, TheHandleDrawnAtEachEndMeansThatEndExactly) {
    Open();
    if (std::string(GetParam().name) == "slide") {
        GameObject& plant = Plant(0, -2);
        h.Tap(OnDecoration(plant));
    } else {
        TapUI("SettingBtn");
        h.Seconds(0.6f);
    }
    auto* s = Obj(GetParam().name).GetComponent<engine::Slider>();
    ASSERT_TRUE(s);
    for (bool top : {false, true}) {
        const float end = top ? s->maxValue : s->minValue;
        s->SetValue(top ? s->minValue : s->maxValue);  // from the other end
        s->SetValueWithoutNotify(end);
        h.Frames(1);                                   // the handle is drawn at the end
        Vec2 knob = Centre(GetParam().handle);
        s->SetValueWithoutNotify(top ? s->minValue : s->maxValue);
        h.Press(knob);
        h.Frames(1);
        h.Release();
        h.Frames(1);
        EXPECT_EQ(s->value(), end) << (top ? "right end" : "left end");
        // A finger past the end of the track still means that end.
        h.Press(knob + Vec2(top ? 9.0f : -9.0f, 0));
        h.Frames(1);
        h.Release();
        h.Frames(1);
        EXPECT_EQ(s->value(), end) << (top ? "past the right end" : "past the left end");
    }
}

INSTANTIATE_TEST_SUITE_P(TankScreenSliders, SliderEnds,
                         ::testing::Values(SliderCase{"sliders0", "sliders0Handle"},
                                           SliderCase{"sliders1", "sliders1Handle"},
                                           SliderCase{"slide", "SizeHandle"}),
                         [](const ::testing::TestParamInfo<SliderCase>& i) {
                             std::string n = i.param.name;
                             return n == "sliders0" ? std::string("Music") : n == "sliders1" ? "Sound" : "Size";
                         });

}  // namespace
}  // namespace tank_test
