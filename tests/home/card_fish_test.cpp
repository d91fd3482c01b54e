// The tank list's cards show their tank's fish swimming across the card's picture: one of each
// species it holds (two at most, two of one when it holds only one kind), none for an empty tank.
#include "tests/home/home_fixture.h"

#include "home/CardFish.h"

namespace home_test {
namespace {

// Stores tanks in the prefs, opens the home screen and reads the fish objects off the built cards.
// Store has to run before OpenHome, because the list is built in that scene's first frame. The
// test checks the choice of species first, then the swimming, by sampling screen rectangles over
// simulated time.
class CardFishTest : public HomeScreen {
public:
    // The tank count becomes index + 1, so tanks go in from index 0 upwards; storing a lower index
    // last would shrink the list again.
    void Store(const std::string& tank, int index, std::vector<int> ids) {
        h.prefs().SetInt(Keys::kTankCount, index + 1);
        h.prefs().SetString(Keys::TankNames(index), tank);
        h.prefs().SetInt(Keys::FishCount(tank), static_cast<int>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i) h.prefs().SetInt(Keys::FishId(tank, static_cast<int>(i)), ids[i]);
    }
    std::vector<GameObject*> Swimmers(const std::string& entry) {
        std::vector<GameObject*> out;
        for (GameObject* c : Obj(entry).transform().children())
            if (c->name == "CardFish") out.push_back(c);
        return out;
    }
};

TEST_F(CardFishTest, EachSpeciesOfATankSwimsAcrossItsCardAndAnEmptyTankShowsNone) {
    Store("Reef", 0, {3, 3, 7, 1});
    Store("Pond", 1, {4});
    Store("Bare", 2, {});
    OpenHome();
    h.Frames(2);
    // Of 3, 3, 7, 1 the repeated 3 is skipped and 1 comes too late, as two species are already
    // taken.
    EXPECT_EQ(CardFish::SpeciesOf(h.rt(), "Reef"), (std::vector<int>{3, 7}));
    EXPECT_EQ(CardFish::SpeciesOf(h.rt(), "Pond"), (std::vector<int>{4}));
    EXPECT_EQ(Swimmers("AllTanksObj0").size(), 2u);
    EXPECT_EQ(Swimmers("AllTanksObj1").size(), 1u);
    EXPECT_TRUE(Swimmers("AllTanksObj2").empty());

    GameObject* fish = Swimmers("AllTanksObj0")[0];
    const engine::Rect2 picture = Obj("AllTanksObj0").FindChild("TankImg")->GetComponent<engine::UIRect>()->ScreenRect();
    float lastX = fish->GetComponent<engine::UIRect>()->ScreenRect().min.x;
    bool moved = false;
    for (int s = 0; s < 20; ++s) {
        h.Seconds(0.5f);
        const engine::Rect2 r = fish->GetComponent<engine::UIRect>()->ScreenRect();
        // The middle is checked rather than the edges, so half a fish may stick out past the
        // picture.
        const float mid = (r.min.x + r.max.x) / 2;
        EXPECT_GE(mid, picture.min.x) << "it stays over its card's picture";
        EXPECT_LE(mid, picture.max.x);
        moved = moved || std::fabs(r.min.x - lastX) > 1;
        lastX = r.min.x;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace home_test
