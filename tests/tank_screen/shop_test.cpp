// The shop lists: their entries, price badges, buying against the cached balance, the name
// bubble and the edit guide after the first decoration ever.
#include "tank_screen/AccessList.h"
#include "tank_screen/FishList.h"
#include "tank_screen/PlantList.h"
#include "tests/tank_screen/tank_screen_fixture.h"

namespace tank_test {
namespace {

using Shop = TankScreen;

// Entry i is looked up by its object name, "FishList" plus the index, so the names, MyId and the
// catalogue's order have to agree. Inserting a fish in the middle shifts the entries after it.
TEST_F(Shop, EntriesFollowTheCatalogueAndFreeItemsShowNoBadge) {
    Open();
    FishControl& control = *h.rt().FindObjectOfType<FishControl>();
    ASSERT_GT(control.fishes.size(), 1u);
    for (size_t i = 0; i < control.fishes.size(); ++i) {
        auto* e = Obj("FishList" + std::to_string(i)).GetComponent<FishList>();
        ASSERT_TRUE(e) << i;
        EXPECT_EQ(e->MyId, static_cast<int>(i));
        EXPECT_EQ(e->fishData.Fishname, control.fishes[i].Fishname);
        // Free means zero or less, not just zero, the same rule the negative price test below
        // relies on.
        bool free = control.fishes[i].Price <= 0;
        EXPECT_EQ(e->priceBox->activeSelf(), !free) << control.fishes[i].Fishname;
        if (!free) {
            EXPECT_EQ(e->priceTxt->text, std::to_string(control.fishes[i].Price));
        }
    }
    // Other tests count on these prices: buying FishList0 or PlantList0 must leave the balance
    // alone, while AccessList0 must cost something.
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
    // Counted after the shop has opened, so only sounds caused by the tap on the entry can change
    // the figure.
    const int clicks = Clicks();
    TapUI("FishList0");
    EXPECT_EQ(Tank().AllFishes.size(), 1u);
    EXPECT_EQ(Coins(), 100);
    // The purchase is also saved at once, under the key of the tank that Open() loads when it is
    // given no name.
    EXPECT_EQ(h.prefs().GetInt(Keys::FishCount("Tank02"), 0), 1);
    EXPECT_EQ(Clicks(), clicks) << "a purchase plays the item sound, not a click";
}

// The boundary case of the affordability check: with a balance equal to the price, price - price =
// 0 and the sale must still go through.
TEST_F(Shop, ABalanceEqualToThePriceBuysAndLeavesZero) {
    Open();
    const int price = h.rt().FindObjectOfType<FishControl>()->Access[0].Price;
    ASSERT_GT(price, 0);
    // Written before the shop opens, because opening it is what brings the cached CoinValue in
    // line with the stored balance. The assertion on CoinValue below confirms that before anything
    // is bought.
    h.prefs().SetInt(Keys::kCoins, price);
    h.prefs().SetInt(Keys::kEditGuide01, 1);  // not the first decoration ever: the shop stays open
    TapUI("OpenAccessPanel");
    h.Seconds(0.6f);
    ASSERT_EQ(CoinCounter::CoinValue, price);
    TapUI("AccessList0");
    EXPECT_EQ(Tank().AllAccess.size(), 1u);
    // The new balance has to arrive in three places: the stored preference, the cached value and
    // the text on screen.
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
    // Two refused clicks in a row must give two separate messages, so a second refusal neither
    // reuses nor replaces the first copy.
    expensive->ClickAddBtn();
    expensive->ClickAddBtn();
    EXPECT_TRUE(Tank().AllFishes.empty());
    EXPECT_EQ(Coins(), 5);
    std::vector<GameObject*> copies;
    // The copies are parented to OuterParent, so its children are exactly the messages now
    // showing. They are examined before any more time passes, since they remove themselves.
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
    // A copy is altered, so the entry sees the odd price only through AssignMyList, which also
    // redraws the badge. Passing the same MyId keeps the entry tied to its own item.
    Plants odd = entry->plantData;
    odd.Price = -30;
    entry->AssignMyList(odd, entry->MyId);
    EXPECT_FALSE(entry->priceBox->activeSelf());
    entry->ClickAddBtn();
    EXPECT_EQ(Tank().AllPlant.size(), 1u);
    // Subtracting the price as it stands would give 100 - (-30) = 130, so an unchanged 100 shows
    // that nothing was charged or paid.
    EXPECT_EQ(Coins(), 100);
}

// The kEditGuide01 flag decides this: while it is 0, a decoration purchase closes the shop, shows
// the guide and sets it to 1. The flag's key names no tank, so the second half switches both tank
// and shop to show that it still holds.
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

// Y grows downwards here, so min.y is the top edge and max.y the bottom. The object must carry a
// UIRect.
engine::Rect2 RectOf(GameObject& o) { return o.GetComponent<engine::UIRect>()->ScreenRect(); }

// For a card of every row and column, the bubble stands just above that card, its tip over the
// card, its body wholly on screen and inside the shop panel, wide enough for the name.
TEST_F(Shop, TheNameBubbleStandsAboveTheTappedCardInEveryRowWithTheWholeName) {
    Open();
    M().OpenFishPanel();
    h.Seconds(0.6f);
    GameObject& bubble = Obj("FishInfo");
    // Measured only after the 0.6 seconds, when the panel has finished sliding in; taken earlier,
    // the limits would belong to a panel still on its way.
    const engine::Rect2 panel = RectOf(Obj("FishPanel"));
    const float fontSize = Obj("FishInfoName").GetComponent<engine::Text>()->fontSize;
    const int n = static_cast<int>(h.rt().FindObjectsOfType<FishList>().size());
    // More than six cards are needed, as the loop shows the first six with the list at one end and
    // the rest at the other.
    ASSERT_GE(n, 10);
    for (int i = 0; i < n; ++i) {
        GameObject& card = Obj("FishList" + std::to_string(i));
        // Scrolled so the card is in view, as a player would.
        Obj("FishPanelList").GetComponent<engine::ScrollRect>()->SetVerticalNormalizedPosition(i < 6 ? 1.0f : 0.0f);
        // One frame lets the scroll take effect before the card's rectangle is read and tapped.
        h.Frames(1);
        // The tap goes to the FishBtn part, which opens the bubble; a tap on the card as a whole
        // buys the fish.
        const engine::Rect2 info = RectOf(*card.FindChild("FishBtn"));
        h.Tap((info.min + info.max) * 0.5f);
        ASSERT_TRUE(bubble.activeSelf()) << i;
        const std::string& name = card.GetComponent<FishList>()->fishData.Fishname;
        EXPECT_EQ(Obj("FishInfoName").GetComponent<engine::Text>()->text, name);
        const engine::Rect2 c = RectOf(card), b = RectOf(Obj("FishInfoBody")), tip = RectOf(Obj("FishInfoTip"));
        EXPECT_LE(b.max.y, c.min.y) << name << ": over its own card";
        // Together with the check before it, this leaves a 30 pixel window: for a card whose top
        // is at 300, the body's bottom must lie above 270 and at most at 300.
        EXPECT_GT(b.max.y, c.min.y - 30) << name << ": right above its card, not a row away";
        EXPECT_GE(b.min.x, panel.min.x) << name;
        EXPECT_LE(b.max.x, engine::kRefWidth) << name << ": cut at the screen's edge";
        // Only the tip has to stay over the card. The body may sit off centre, as it must for
        // cards near the panel's sides.
        const float tipX = (tip.min.x + tip.max.x) / 2;
        EXPECT_GT(tipX, c.min.x) << name;
        EXPECT_LT(tipX, c.max.x) << name;
        // The bold title face needs at least half its size per letter.
        EXPECT_GE(b.max.x - b.min.x, 0.55f * fontSize * static_cast<float>(name.size()) + 16) << name;
    }
}

TEST_F(Shop, BuyingAFishOrClosingTheShopHidesTheNameBubble) {
    Open();
    M().OpenFishPanel();
    h.Seconds(0.6f);
    GameObject& bubble = Obj("FishInfo");
    Obj("FishList2").GetComponent<FishList>()->ClickFishBtn();
    ASSERT_TRUE(bubble.activeSelf());
    // The purchase is made on a different card from the one the bubble describes, so any sale
    // hides it, not just a sale of the named fish.
    Obj("FishList0").GetComponent<FishList>()->ClickAddBtn();
    EXPECT_FALSE(bubble.activeSelf());
    Obj("FishList2").GetComponent<FishList>()->ClickFishBtn();
    M().CloseFishPanel();
    // No frame runs after the close, so the bubble must vanish within the call and not with the
    // panel's slide.
    EXPECT_FALSE(bubble.activeSelf());
}

// One balance is in sight in every state of the screen, and it is the stored one after every
// purchase and every reward.
TEST_F(Shop, TheBalanceIsInSightInEveryStateAndFollowsPurchasesAndRewards) {
    h.prefs().SetInt(Keys::kCoins, 100);
    Open();
    auto balances = [&] {
        std::vector<std::string> shown;
        for (const char* name : {"BarCoinCounter", "CoinCounter"})
            if (Obj(name).activeInHierarchy()) shown.push_back(Obj(name).GetComponent<engine::Text>()->text);
        return shown;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(balances(), V{"100"}) << "normal";
    M().ToggleFeedTime();
    h.Frames(1);
    EXPECT_EQ(balances(), V{"100"}) << "feeding";
    M().ToggleFeedTime();
    M().OpenFishPanel();
    h.Seconds(0.6f);
    EXPECT_EQ(balances(), V{"100"}) << "fish shop";
    Obj("FishList1").GetComponent<FishList>()->ClickAddBtn();  // 10 coins
    h.Frames(1);
    EXPECT_EQ(balances(), V{"90"}) << "after a purchase";
    M().CloseFishPanel();
    h.Frames(1);
    EXPECT_EQ(balances(), V{"90"}) << "back in the tank";
    GameObject& plant = Plant(0, -2);
    h.Tap(OnDecoration(plant));
    EXPECT_EQ(balances(), V{"90"}) << "editing";
    // 90 + 25 = 115. No frame follows, so RefreshAllCoins alone has to bring the visible text up
    // to date.
    CoinCounter::AddCoins(h.rt(), 25);  // a reward, told to every display as the rewards do
    M().RefreshAllCoins();
    EXPECT_EQ(balances(), V{"115"}) << "after a reward";
}

// Every card shows its item's whole name, in the cards' own label, small enough to fit.
TEST_F(Shop, EveryCardShowsItsNameUnderThePicture) {
    Open();
    int cards = 0;
    // A failed ASSERT in this lambda leaves only the lambda, so the remaining cards are still
    // checked. The card is counted first and therefore stays in the total.
    auto check = [&](GameObject& card, const std::string& name) {
        ++cards;
        GameObject* label = card.FindChild("nameTxt");
        ASSERT_TRUE(label) << name;
        auto* t = label->GetComponent<engine::Text>();
        EXPECT_EQ(t->text, name);
        EXPECT_FALSE(t->wrap) << name;
        EXPECT_GE(t->fontSize, 12) << name;
        // The width is estimated at 0.58 of the font size per letter: twelve letters at size 14
        // take 0.58 * 14 * 12 = 97.44, which needs a label at least 96.44 wide.
        EXPECT_LE(0.58f * t->fontSize * static_cast<float>(name.size()),
                  label->GetComponent<engine::UIRect>()->size.x + 1) << name;
        const engine::Rect2 pic = card.FindChild("Picture")->GetComponent<engine::UIRect>()->ScreenRect();
        const engine::Rect2 r = label->GetComponent<engine::UIRect>()->ScreenRect();
        // The badge's rectangle is read for free items too, although their badge is hidden, so the
        // name keeps the same place on every card.
        const engine::Rect2 badge = card.FindChild("priceBox")->GetComponent<engine::UIRect>()->ScreenRect();
        EXPECT_GE(r.min.y, pic.max.y - 1) << name << ": under the picture";
        EXPECT_LE(r.max.y, badge.min.y + 1) << name << ": above the price";
    };
    for (FishList* e : h.rt().FindObjectsOfType<FishList>(true)) check(e->gameObject(), e->fishData.Fishname);
    for (PlantList* e : h.rt().FindObjectsOfType<PlantList>(true)) check(e->gameObject(), e->plantData.Plantname);
    for (AccessList* e : h.rt().FindObjectsOfType<AccessList>(true))
        check(e->gameObject(), e->accessData.AccessoriesName);
    // Guards against loops that find few or no cards, which would otherwise pass without checking
    // anything.
    EXPECT_GE(cards, 30);
}

}  // namespace
}  // namespace tank_test
