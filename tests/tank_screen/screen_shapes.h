#pragma once
// A screen fixture (TankScreen, or one built on it) on phones and tablets of every shape: the
// case's screen, where a control lands on it, and whether a finger at its centre touches it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {

struct Shape {
    const char* name;
    float w, h;  // pixels
};
inline void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// A wide phone, a 4:3 tablet, the 16:9 reference and two phones held upright, for
// INSTANTIATE_TEST_SUITE_P.
inline auto Shapes() {
    return ::testing::Values(Shape{"Wide2400x1080", 2400, 1080}, Shape{"Tablet1024x768", 1024, 768},
                             Shape{"Reference1280x720", 1280, 720}, Shape{"Portrait720x1280", 720, 1280},
                             Shape{"TallPortrait1080x2400", 1080, 2400});
}
inline std::string ShapeName(const ::testing::TestParamInfo<Shape>& i) { return i.param.name; }

template <class Screen>
class Shaped : public Screen, public ::testing::WithParamInterface<Shape> {
public:
    Vec2 screen;

    // The runtime's screen takes the case's shape; call it before the scene is built.
    void FitScreen() {
        screen = engine::ScreenFit(GetParam().w, GetParam().h);
        this->h.rt().input.screen = screen;
    }
    engine::Rect2 RectOf(const std::string& name) {
        return this->Obj(name).template GetComponent<engine::UIRect>()->ScreenRect();
    }
    // What a finger at the centre of the control would touch is the control (or a part of it).
    void ExpectTapHits(const std::string& name) {
        engine::Rect2 r = RectOf(name);
        EXPECT_GE(r.min.x, -1) << name;
        EXPECT_LE(r.max.x, screen.x + 1) << name;
        EXPECT_GE(r.min.y, -1) << name;
        EXPECT_LE(r.max.y, screen.y + 1) << name;
        engine::Graphic* g = this->h.rt().events().RaycastUI((r.min + r.max) * 0.5f);
        ASSERT_TRUE(g) << name << ": nothing under its centre";
        const GameObject* o = &g->gameObject();
        while (o && o->name != name) o = o->transform().parent();
        EXPECT_TRUE(o) << name << ": its centre hits " << g->gameObject().name;
    }
};

}  // namespace tank_test
