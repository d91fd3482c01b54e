// The fun-facts screen: the numbered facts with their exact markup, a species without facts,
// the scroll back to the top on the next frame, a bad species id, and the way back home.
#include <gtest/gtest.h>

#include <fstream>

#include "home/FunFacts.h"
#include "scenes/FunFactsScene.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "tests/support/harness.h"

// Numbers start at 1, the fact itself stays outside the bold and yellow tags, and each line ends
// with a break, the last one too.
TEST(FunFactsText, NumbersEachFactInBoldYellowOneALine) {
    EXPECT_EQ(FunFacts::FactsText({"A", "B"}),
              "<b><color=yellow>1.</color> </b>A\n<b><color=yellow>2.</color> </b>B\n");
    EXPECT_EQ(FunFacts::FactsText({}), "");
}

namespace {

class FunFactsScreen : public testing::Test {
protected:
    tk_test::Harness h;
    void SetUp() override {
        scenes::AddGameSound(h.rt());
        h.rt().RegisterScene(scenes::kFunFactsScene, scenes::BuildFunFactsScene);
        h.rt().RegisterScene("Home", [](engine::Runtime&) {});
        h.rt().LoadScene(scenes::kFunFactsScene);
        h.Frames(2);
    }
    // Looks the component up anew on each call and does not check the result, so the scene must be
    // loaded.
    FunFacts& F() { return *h.rt().FindObjectOfType<FunFacts>(); }
    std::string Shown() { return F().Discription->text; }
};

}  // namespace

TEST_F(FunFactsScreen, OpensOnTheFirstSpeciesWithAClick) {
    ASSERT_GE(F().FishData.size(), 2u);
    EXPECT_EQ(F().FishName_Txt->text, F().FishData[0].Name);
    EXPECT_EQ(Shown(), FunFacts::FactsText(F().FishData[0].FishInfo));
    // Without this the text check above would also pass on a species with no facts, as two empty
    // strings.
    EXPECT_FALSE(F().FishData[0].FishInfo.empty());
    EXPECT_TRUE(F().FishImage->sprite == F().FishData[0].FishImage);
    // Nothing was tapped, so the click sound comes from opening the screen itself.
    EXPECT_GE(GameSound::instance->ButtonClick->playCount, 1);
    // every catalogue species has its button
    for (size_t i = 0; i < F().FishData.size(); ++i)
        EXPECT_NE(h.rt().FindObject("Species" + std::to_string(i)), nullptr) << i;
}

TEST_F(FunFactsScreen, AnotherSpeciesStartsAtTheTopOnTheNextFrame) {
    auto& scroll = *F().scroll;
    // If all the facts fitted into the view, the scroll position would prove nothing.
    ASSERT_GT(scroll.ScrollRange(), 0) << "the first species' facts should be longer than the view";
    scroll.SetVerticalNormalizedPosition(0);  // read to the bottom
    h.Frames(1);
    h.rt().FindObject("Species3")->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(F().FishName_Txt->text, F().FishData[3].Name);
    // The name changes within the click, but the scroll position is still the old one until frames
    // have run.
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0);  // not yet
    h.Frames(2);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

TEST_F(FunFactsScreen, ASpeciesWithoutFactsShowsAnEmptyDescription) {
    // Empties the loaded record itself, so the case does not depend on the content having such a
    // species.
    F().FishData[1].FishInfo.clear();
    F().ShowFishInfo(1);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(F().FishName_Txt->text, F().FishData[1].Name);
}

TEST_F(FunFactsScreen, AnIdBeyondTheSpeciesChangesNothing) {
    const std::string before = Shown();
    // The first id past the end and the last one before the start, the two nearest wrong values.
    F().ShowFishInfo(static_cast<int>(F().FishData.size()));
    F().ShowFishInfo(-1);
    EXPECT_EQ(Shown(), before);
    EXPECT_TRUE(h.log().Contains("FunFacts has no species"));
}

TEST_F(FunFactsScreen, BackLoadsHomeAtOnce) {
    h.rt().FindObject("Back_Fun")->GetComponent<engine::Button>()->Click();
    h.Frames(1);
    EXPECT_EQ(h.rt().sceneName(), "Home");
}

TEST(FishDataLoad, LeavesOutRecordsThatAreNoSpecies) {
    tk_test::Harness h;
    const std::string path = h.dir().File("facts.json");
    {
        std::ofstream f(path);
        // The 3 is dropped from the Ray's facts because it is not a string. The record without a
        // name and the bare 7 are left out, while the Eel stays with an empty list. The scope
        // closes the file before it is read.
        f << R"([{"Name":"Ray","FishInfo":["Flat","Fast",3]}, {"FishInfo":["x"]}, 7, {"Name":"Eel"}])";
    }
    auto d = FishData::Load(path);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].Name, "Ray");
    EXPECT_EQ(d[0].FishInfo, (std::vector<std::string>{"Flat", "Fast"}));
    EXPECT_TRUE(d[1].FishInfo.empty());
    // A missing file gives an empty list, not an error.
    EXPECT_TRUE(FishData::Load(h.dir().File("missing.json")).empty());
}
