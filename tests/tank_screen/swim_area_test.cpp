// The fish keep to the open water: on a 16:9, a 20:9 and a 4:3 screen the swim box, widened by
// the room a fish needs for its turn, stays clear of the left column of controls and of the
// screen's edges; a fish left to swim for a while is never seen under the column. The fish are
// drawn large enough to see: the smallest grown one is 80 pixels long on the reference screen.
#include "aquarium/FishAnimation.h"
#include "engine/physics.h"
#include "tests/tank_screen/screen_shapes.h"

namespace tank_test {
namespace {

class SwimArea : public Shaped<TankScreen> {
public:
    // The column's right edge on screen, captions included.
    float ColumnRight() {
        float right = 0;
        for (const char* name : {"Home", "HomeCaption", "SettingBtn", "PhotoBtn", "CalmBtn", "CalmBtnCaption"})
            right = std::max(right, RectOf(name).max.x);
        return right;
    }
};

TEST_P(SwimArea, TheSwimBoxAndTheFishInItLeaveTheLeftColumnFree) {
    FitScreen();
    Open();
    const engine::Bounds b = Tank().myCollider->bounds();
    const Vec2 lo = ScreenOf(b.Min()), hi = ScreenOf(b.Max());
    EXPECT_GT(lo.x, ColumnRight() + 60) << "room for a fish's turn";
    EXPECT_LT(hi.x, screen.x - 60);
    EXPECT_GT(hi.x - lo.x, screen.x * 0.55f) << "most of the water is the fish's";

    for (int i = 0; i < 12; ++i) Tank().CreateFish(i);
    for (int s = 0; s < 40; ++s) {
        h.Seconds(0.5f);
        for (const auto& f : Tank().AllFishes) {
            // The fish's tail end or snout, whichever way it faces.
            const float half = f->GetComponent<FishAnimation>()->length * f->transform().lossyScale().x * 0.5f;
            const Vec2 back = ScreenOf(f->transform().position() - Vec3(half, 0, 0));
            ASSERT_GT(back.x, ColumnRight()) << f->name << " swims under the column after " << s * 0.5f << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SwimArea,
                         ::testing::Values(Shape{"Reference1280x720", 1280, 720}, Shape{"Wide2400x1080", 2400, 1080},
                                           Shape{"Tablet1024x768", 1024, 768}),
                         ShapeName);

using FishSizes = TankScreen;

TEST_F(FishSizes, TheSmallestGrownFishOfEverySpeciesIsEightyPixelsLong) {
    Open();
    for (int i = 0; i < 12; ++i) Tank().CreateFish(i);
    h.Seconds(1);
    ASSERT_EQ(Tank().AllFishes.size(), 12u);
    for (const auto& f : Tank().AllFishes) {
        const auto* anim = f->GetComponent<FishAnimation>();
        ASSERT_TRUE(anim);
        // Its length at the smallest size a fish grows to, on the 1280 x 720 screen.
        const float px = ScreenOf({anim->length * FishTank::kGrownScaleMin, 0, 0}).x - ScreenOf({0, 0, 0}).x;
        EXPECT_GE(px, 80.0f) << f->name;
    }
}

}  // namespace
}  // namespace tank_test
