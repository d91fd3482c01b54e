// The album screen over the real content: silhouettes with prices until an item is discovered,
// colour, name and how many the tanks keep after; a silhouette's tap says what unlocks it; a
// ready milestone shows on the home button's badge and pays once from its row, every coin
// display ending on the new balance, and the badge goes. An owned item's detail says the day it
// was first owned in the language spoken, and says nothing of a day the store does not hold.
#include <gtest/gtest.h>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/files.h"
#include "engine/texts.h"
#include "home/Album.h"
#include "scenes/AlbumScene.h"
#include "tests/home/hub_fixture.h"

namespace {

class AlbumScreen : public testing::Test {
protected:
    tk_test::HubRun run;
    void SetUp() override {
        run.h.prefs().SetInt(Keys::kAdSettingFirst, 1);
        run.h.rt().RegisterScene(scenes::kAlbumScene, scenes::BuildAlbumScene);
    }
    void EnterAlbum() {
        run.h.rt().LoadScene(scenes::kAlbumScene);
        run.h.Frames(2);
    }
    Album& A() { return *run.h.rt().FindObjectOfType<Album>(); }
    std::string Text(const std::string& name) {
        engine::GameObject* o = run.h.rt().FindObject(name, true);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "(no " + name + ")";
    }
    void Tap(const std::string& name) { run.h.rt().FindObject(name)->GetComponent<engine::Button>()->Click(); }
};

TEST_F(AlbumScreen, ItemsShowAsSilhouettesUntilDiscoveredThenInColourWithTheirCount) {
    EnterAlbum();
    EXPECT_EQ(Text("AlbumProgress"), "Fish 0 / 12");
    EXPECT_EQ(Text("AlbumItem0_3Name"), "?");
    EXPECT_EQ(Text("AlbumItem0_3Note"), "20");
    Tap("AlbumItem0_3");
    EXPECT_TRUE(run.Shown("AlbumDetail"));
    EXPECT_EQ(Text("AlbumDetailText"), scenes::AlbumText("shopUnlock"));
    A().CloseDetail();

    // Two goldfish in one tank, bought since.
    auto& p = run.h.prefs();
    p.SetInt(Keys::kTankCount, 1);
    p.SetString(Keys::TankNames(0), "Reef");
    p.SetInt(Keys::FishCount("Reef"), 2);
    p.SetInt(Keys::FishId("Reef", 0), 3);
    p.SetInt(Keys::FishId("Reef", 1), 3);
    p.SetString(Keys::FoundFish(3), "638000000000000000");
    A().Refresh();
    EXPECT_EQ(Text("AlbumProgress"), "Fish 1 / 12");
    EXPECT_EQ(Text("AlbumItem0_3Name"), "Goldfish");
    EXPECT_EQ(Text("AlbumItem0_3Note"), "2 " + scenes::AlbumText("kept"));
    Tap("AlbumItem0_3");
    EXPECT_NE(Text("AlbumDetailText").find("1."), std::string::npos) << "a discovered fish shows its fun facts";

    A().ShowPage(Album::kSands);
    EXPECT_EQ(Text("AlbumProgress"), "Sands 0 / 8");
}

TEST_F(AlbumScreen, AReadyMilestoneShowsOnTheBadgeAndPaysOnceFromItsRow) {
    auto& p = run.h.prefs();
    p.SetString(Keys::FoundFish(0), "638000000000000000");  // the first fish: "firstFish" is ready
    p.SetInt(Keys::kAlbumRead, 1);
    run.EnterHome();
    run.h.Frames(1);
    EXPECT_TRUE(run.Shown("AlbumBadge"));
    EXPECT_EQ(Text("AlbumBadgeCount"), "1");

    EnterAlbum();
    A().ShowPage(Album::kMilestones);
    ASSERT_EQ(A().Rows[0].goal.id, "firstFish");
    EXPECT_EQ(Text("Milestone0Progress"), "1 / 1 species");
    EXPECT_TRUE(run.Shown("ClaimMilestone0"));
    EXPECT_FALSE(run.Shown("ClaimMilestone1"));
    const int before = CoinCounter::Balance(run.h.rt());
    Tap("ClaimMilestone0");
    EXPECT_EQ(CoinCounter::Balance(run.h.rt()), before + A().Rows[0].goal.reward);
    EXPECT_EQ(CoinCounter::CoinValue, before + A().Rows[0].goal.reward) << "every display re-read at once";
    run.h.Seconds(3);  // the coins fly in and the display counts up to the balance
    EXPECT_EQ(Text("AlbumCoins"), std::to_string(before + A().Rows[0].goal.reward));
    EXPECT_FALSE(run.Shown("ClaimMilestone0"));
    EXPECT_TRUE(run.Shown("Milestone0Claimed"));
    EXPECT_FALSE(A().ClaimMilestone(0)) << "paid once";

    run.EnterHome();
    run.h.Frames(1);
    EXPECT_FALSE(run.Shown("AlbumBadge"));
}

TEST_F(AlbumScreen, AnOwnedItemsDetailSaysTheDayItWasFirstOwnedInTheLanguageSpoken) {
    run.h.prefs().SetInt(Keys::kAlbumRead, 1);
    const struct {
        const char* language;
        int day;
        const char* expected;
    } cases[] = {
        {"en", 2, "First kept on 2 January 2027"},
        {"de", 2, "In deiner Sammlung seit dem 2. Januar 2027"},
        {"ru", 2, "В твоей коллекции с 2 января 2027 г."},
        {"fr", 1, "Dans ta collection depuis le 1er janvier 2027"},
        {"en", 1, "First kept on 1 January 2027"},
    };
    // One running game switched from language to language, as the Language setting does it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        run.h.prefs().DeleteKey(Keys::FoundPlant(2));
        const int64_t moment = engine::TickStamp::FromDateTime({2027, 1, c.day, 23, 59, 0});
        Discoveries::Note(run.h.prefs(), Discoveries::Kind::Plant, 2, moment);
        run.h.rt().texts().SetLanguage(c.language, engine::ContentFile("lang"));
        EnterAlbum();
        A().ShowPage(Album::kPlants);
        Tap("AlbumItem1_2");
        EXPECT_EQ(Text("AlbumDetailDate"), c.expected);
    }
}

TEST_F(AlbumScreen, NoDayIsShownWhereTheStoreHoldsNone) {
    auto& p = run.h.prefs();
    p.SetInt(Keys::kAlbumRead, 1);
    p.SetString(Keys::FoundPlant(0), "not a moment");  // a damaged value: still discovered
    p.SetInt(Keys::FoundPlant(1), 5);                  // a value of the wrong type
    p.SetString(Keys::FoundPlant(2), "99999999999999999999");  // past the calendar's end
    EnterAlbum();
    A().ShowPage(Album::kPlants);
    for (const char* card : {"AlbumItem1_0", "AlbumItem1_1", "AlbumItem1_2", "AlbumItem1_3"}) {
        SCOPED_TRACE(card);
        Tap(card);
        EXPECT_EQ(Text("AlbumDetailDate"), "");
        A().CloseDetail();
    }
    Tap("AlbumItem1_0");
    EXPECT_NE(Text("AlbumDetailName"), "?") << "a damaged day keeps the item owned";
}

TEST_F(AlbumScreen, ThePageScrollsByDragAndByWheel) {
    EnterAlbum();
    A().ShowPage(Album::kMilestones);
    run.h.Frames(1);
    engine::ScrollRect& scroll = *A().scroll;
    ASSERT_GT(scroll.ScrollRange(), 0) << "more milestones than the view shows";
    const engine::Rect2 view = run.h.rt().FindObject("AlbumView")->GetComponent<engine::UIRect>()->ScreenRect();
    const engine::Vec2 mid = (view.min + view.max) * 0.5f;
    run.h.rt().input.Move(mid);
    run.h.rt().input.wheel = 120;  // towards the player: shows what lies below
    run.h.Frames(1);
    const float afterWheel = scroll.verticalNormalizedPosition();
    EXPECT_LT(afterWheel, 1.0f);
    run.h.Press(mid);
    run.h.Frames(1);
    for (int y = 10; y <= 80; y += 10) {  // dragged down: back towards the top
        run.h.MoveTo(mid + engine::Vec2(0, static_cast<float>(y)));
        run.h.Frames(1);
    }
    run.h.Release();
    run.h.Frames(1);
    EXPECT_GT(scroll.verticalNormalizedPosition(), afterWheel);
}

}  // namespace
