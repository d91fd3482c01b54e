// A screen taller than wide shows the turn-your-phone card over everything instead of a shrunken
// layout: nothing behind it takes a touch; turned back, the card goes and the screen is as it was.
#include "scenes/Survivors.h"
#include "shell/TurnSideways.h"
#include "tests/home/home_fixture.h"

namespace home_test {
namespace {

class Upright : public HomeScreen {
public:
    Upright() { scenes::AddTurnSideways(h.rt()); }
    void Screen(float w, float ht) { h.rt().input.screen = engine::ScreenFit(w, ht); }
    TurnSideways& Card() { return *TurnSideways::instance; }
};

TEST_F(Upright, ATallScreenShowsTheCardOverEverythingAndTurnedBackTheScreenIsAsItWas) {
    OpenHome();
    EXPECT_FALSE(Card().Shown());
    EXPECT_FALSE(Shown("TurnSidewaysCover"));
    List().ClickAddButton();  // the naming panel is open when the phone is turned upright
    h.Frames(1);

    Screen(1080, 2400);
    h.Frames(1);
    ASSERT_TRUE(Card().Shown());
    EXPECT_TRUE(Shown("TurnSidewaysTitle"));
    h.Seconds(1);
    // A finger anywhere meets the card, never the panel behind it.
    engine::Graphic* hit = h.rt().events().RaycastUI(Centre("CloseAddPanel"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject().name, "TurnSidewaysCover");

    Screen(2400, 1080);
    h.Frames(1);
    EXPECT_FALSE(Card().Shown());
    EXPECT_FALSE(Shown("TurnSidewaysCover"));
    EXPECT_TRUE(Shown("AddPanel")) << "the screen is as it was";
}

TEST_F(Upright, SquareAndWideScreensNeverShowIt) {
    OpenHome();
    for (auto [w, ht] : {std::pair{1024.f, 768.f}, {1000.f, 1000.f}, {2400.f, 1080.f}}) {
        Screen(w, ht);
        h.Frames(2);
        EXPECT_FALSE(Card().Shown()) << w << "x" << ht;
    }
}

}  // namespace
}  // namespace home_test
