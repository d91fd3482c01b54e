// The shop lists: their entries, price badges, buying against the cached balance, the name
// bubble and the edit guide after the first decoration ever.
#include "tank_screen/AccessList.h"
#include "tank_screen/FishList.h"
#include "tank_screen/PlantList.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using Shop = TankScreen;

TEST_F(Shop, EntriesFollowTheCatalogueAndFreeItemsShowNoBadge) {
    Open();
    FishControl& control = *h.rt().FindObjectOfType<FishControl>();
    ASSERT_GT(control.fishes.size(), 1u);
    for (size_t i = 0; i < control.fishes.size(); ++i) {
        auto* e = Obj("FishList" + std::to_string(i)).GetComponent<FishList>();
        ASSERT_TRUE(e) << i;
        EXPECT_EQ(e->MyId, static_cast<int>(i));
        EXPECT_EQ(e->fishData.Fishname, control.fishes[i].Fishname);
        bool free = control.fishes[i].Price <= 0;
        EXPECT_EQ(e->priceBox->activeSelf(), !free) << control.fishes[i].Fishname;
        if (!free) {
            EXPECT_EQ(e->priceTxt->text, std::to_string(control.fishes[i].Price));
        }
    }
    EXPECT_EQ(control.fishes[0].Price, 0) << "the content's first fish is the free starter";
    EXPECT_EQ(control.plants[0].Price, 0);
    EXPECT_FALSE(Obj("PlantList0").GetComponent<PlantList>()->priceBox->activeSelf());
    EXPECT_TRUE(Obj("AccessList0").GetComponent<AccessList>()->priceBox->activeSelf());
}

TEST_F(Shop, AFreeFishIsPlacedWithoutTouchingTheBalance) {
    Open();
    TapUI("OpenFishPanel");
    h.Seconds(0.6f);
    EXPECT_EQ(CoinCounter::CoinValue, 100);
    const int clicks = Clicks();
    TapUI("FishList0");
    EXPECT_EQ(Tank().AllFishes.size(), 1u);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(h.prefs().GetInt(Keys::FishCount("Tank02"), 0), 1);
    EXPECT_EQ(Clicks(), clicks) << "a purchase plays the item sound, not a click";
}

TEST_F(Shop, ABalanceEqualToThePriceBuysAndLeavesZero) {
    Open();
    const int price = h.rt().FindObjectOfType<FishControl>()->Access[0].Price;
    ASSERT_GT(price, 0);
    h.prefs().SetInt(Keys::kCoins, price);
    h.prefs().SetInt(Keys::kEditGuide01, 1);  // not the first decoration ever: the shop stays open
    TapUI("OpenAccessPanel");
    h.Seconds(0.6f);
    ASSERT_EQ(CoinCounter::CoinValue, price);
    TapUI("AccessList0");
    EXPECT_EQ(Tank().AllAccess.size(), 1u);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(CoinCounter::CoinValue, 0);
    EXPECT_EQ(Obj("CoinCounter").GetComponent<engine::Text>()->text, "0");
}

TEST_F(Shop, TooFewCoinsShowTheMessageAndChangeNothing) {
    Open();
    h.prefs().SetInt(Keys::kCoins, 5);
    M().OpenFishPanel();
    h.Seconds(0.6f);
    auto* expensive = Obj("FishList3").GetComponent<FishList>();
    expensive->ClickAddBtn();
    expensive->ClickAddBtn();
    EXPECT_TRUE(Tank().AllFishes.empty());
    EXPECT_EQ(Coins(), 5);
    std::vector<GameObject*> copies;
    for (GameObject* c : M().OuterParent->transform().children()) copies.push_back(c);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->transform().localScale(), Vec3(0.75f, 0.75f, 0));
    EXPECT_EQ(copies[0]->transform().position(), M().SpawnPos->transform().position());
    // The copies take themselves away after a moment; the controller never does.
    h.Seconds(2);
    EXPECT_EQ(M().OuterParent->transform().childCount(), 0);
}

TEST_F(Shop, ANegativePriceIsFreeAndNeverPaysThePlayer) {
    Open();
    auto* entry = Obj("PlantList1").GetComponent<PlantList>();
    Plants odd = entry->plantData;
    odd.Price = -30;
    entry->AssignMyList(odd, entry->MyId);
    EXPECT_FALSE(entry->priceBox->activeSelf());
    entry->ClickAddBtn();
    EXPECT_EQ(Tank().AllPlant.size(), 1u);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(Shop, TheFirstDecorationEverClosesItsShopAndShowsTheEditGuide) {
    Open();
    M().OpenPlantPanel();
    h.Seconds(0.6f);
    TapUI("PlantList0");
    EXPECT_FALSE(M().PanelMode);
    EXPECT_FALSE(Obj("PlantPanel").GetComponent<engine::Animator>()->GetBool("view"));
    EXPECT_TRUE(Shown("EditGuide"));
    EXPECT_TRUE(Shown("EditGuideHand"));
    EXPECT_EQ(h.prefs().GetInt(Keys::kEditGuide01, 0), 1);
    TapUI("CloseEditGuide");
    EXPECT_FALSE(Shown("EditGuide"));
    EXPECT_FALSE(Shown("EditGuideHand"));

    // Later purchases, in any tank, leave the shop open.
    Open("Lagoon");
    M().OpenAccessPanel();
    h.Seconds(0.6f);
    TapUI("AccessList0");
    EXPECT_EQ(Tank().AllAccess.size(), 1u);
    EXPECT_TRUE(M().PanelMode);
    EXPECT_TRUE(Obj("AccessPanel").GetComponent<engine::Animator>()->GetBool("view"));
    EXPECT_FALSE(Shown("EditGuide"));
}

TEST_F(Shop, TheNameBubbleShowsOverTheEntryAndBuyingAFishHidesIt) {
    Open();
    M().OpenFishPanel();
    h.Seconds(0.6f);
    TapUI("FishBtn");  // the first entry's name button
    GameObject& bubble = Obj("FishInfo");
    ASSERT_TRUE(bubble.activeSelf());
    EXPECT_EQ(Obj("FishInfoName").GetComponent<engine::Text>()->text,
              Obj("FishList0").GetComponent<FishList>()->fishData.Fishname);
    EXPECT_FLOAT_EQ(bubble.transform().position().x, Obj("FishList0").transform().position().x);
    const float y = bubble.transform().position().y;
    Obj("FishList2").GetComponent<FishList>()->ClickFishBtn();
    EXPECT_FLOAT_EQ(bubble.transform().position().x, Obj("FishList2").transform().position().x);
    EXPECT_FLOAT_EQ(bubble.transform().position().y, y);

    Obj("FishList0").GetComponent<FishList>()->ClickAddBtn();
    EXPECT_FALSE(bubble.activeSelf());
    Obj("FishList2").GetComponent<FishList>()->ClickFishBtn();
    M().CloseFishPanel();
    EXPECT_FALSE(bubble.activeSelf());
}

}  // namespace
}  // namespace tank_test
