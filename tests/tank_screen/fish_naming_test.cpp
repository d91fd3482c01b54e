// Naming a fish from its bubble: the Name button opens the panel with the game's keyboard; typed
// keys or a physical keyboard fill it; enter saves the name under the fish's own key and the
// bubble shows it; an empty name is refused and changes nothing; the name shows on the dead-fish
// panel.
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishNames.h"
#include "tank_screen/FishNameBubble.h"
#include "tank_screen/FishNaming.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

class FishNamingTest : public TankScreen {
protected:
    engine::GameObject* fish = nullptr;
    std::string uid;
    void SetUp() override {
        Open("Reef");
        fish = Tank().CreateFish(0);
        uid = fish->GetComponent<Fish>()->MyUniqueID;
        h.Frames(1);
    }
    FishNameBubble& Bubble() { return *h.rt().FindObjectOfType<FishNameBubble>(); }
    engine::Text& Line(const std::string& name) { return *Obj(name).GetComponent<engine::Text>(); }
    void Type(const std::string& text, bool enter) {
        h.rt().input.textTyped = text;
        h.Frames(1);
        if (!enter) return;
        h.rt().input.enterKey = true;
        h.Frames(1);
    }
};

TEST_F(FishNamingTest, TheNameButtonNamesTheFishAndTheBubbleShowsIt) {
    Bubble().ShowFor(*fish);
    h.Frames(1);
    EXPECT_EQ(Line("FishBubbleAge").text, "young");
    TapUI("FishBubbleNameBtn");
    EXPECT_TRUE(Shown("FishNamingPanel"));
    EXPECT_TRUE(Shown("FishKeyboard"));
    EXPECT_TRUE(M().PanelMode) << "no tank touches while naming";

    Type("   ", true);  // nothing but spaces: refused, the keyboard stays
    EXPECT_TRUE(Shown("FishNamingPanel"));
    EXPECT_TRUE(Shown("FishKeyboard"));
    EXPECT_FALSE(Line("FishNameMessage").text.empty());
    EXPECT_FALSE(h.prefs().TypeOf(Keys::FishName("Reef", uid)));

    for (int i = 0; i < 3; ++i) {
        h.rt().input.backspace = true;
        h.Frames(1);
    }
    Type("Bubbles and more", true);  // the field stops at 12 characters
    EXPECT_FALSE(Shown("FishNamingPanel"));
    EXPECT_FALSE(M().PanelMode);
    EXPECT_EQ(h.prefs().GetString(Keys::FishName("Reef", uid), ""), "Bubbles and");
    EXPECT_TRUE(Bubble().Showing());
    EXPECT_EQ(Line("FishBubbleName").text, "Bubbles and");
    EXPECT_EQ(Line("FishBubbleAge").text, "Guppy \xC2\xB7 young");
}

TEST_F(FishNamingTest, ClosingWithoutEnterKeepsTheOldNameAndADeadNamedFishIsNamedOnThePanel) {
    h.prefs().SetString(Keys::FishName("Reef", uid), "Finn");
    Bubble().ShowFor(*fish);
    h.Frames(1);
    TapUI("FishBubbleNameBtn");
    EXPECT_EQ(Obj("fishNameInput").GetComponent<engine::InputField>()->text, "Finn");
    Type("x", false);
    TapUI("CloseFishNaming");
    EXPECT_FALSE(Shown("FishNamingPanel"));
    EXPECT_EQ(FishNames::Read(h.prefs(), "Reef", uid), "Finn");

    fish->GetComponent<FishBehaviour>()->WaitingForDeath = true;
    Tank().ScanForDeadFishes();
    EXPECT_EQ(Line("deadNames_txt").text, "Finn");
}

}  // namespace
}  // namespace tank_test
