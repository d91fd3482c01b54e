/*
 * Fills one fish entry of the shop and handles its two buttons, one buying the fish and one
 * showing its species name. Both handlers work from the data and index that AssignMyList stores
 * before binding them.
 */
#include "tank_screen/FishList.h"

#include "aquarium/FishTank.h"
#include "engine/runtime.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/FishTankManager.h"
#include "tank_screen/ShopEntry.h"

void FishList::AssignMyList(const Fishes& fish, int id) {
    fishData = fish;
    MyId = id;
    if (engine::Image* img = fishImg.get()) img->sprite = fish.FishSpr;
    ShopEntry::ShowPrice(fish.Price, priceBox.get(), priceTxt.get(), freeTag.get());
    ShopEntry::ShowName(fish.Fishname, nameTxt.get());
    // The handlers capture a Ref and test it at each click, so a click does nothing once the entry
    // no longer resolves.
    engine::Ref<FishList> self(this);
    ShopEntry::Bind(button.get(), [self] {
        if (FishList* e = self.get()) e->ClickAddBtn();
    });
    ShopEntry::Bind(FishBtn.get(), [self] {
        if (FishList* e = self.get()) e->ClickFishBtn();
    });
}

void FishList::ClickAddBtn() {
    auto& rt = runtime();
    // The placing step is handed to Buy as a callback whose result says whether a fish was really
    // created.
    bool bought = ShopEntry::Buy(rt, fishData.Price, [&] {
        FishControl* control = rt.FindObjectOfType<FishControl>();
        return control && control->AddFishToTank(MyId);
    });
    if (!bought) return;
    if (FishTank* tank = rt.FindObjectOfType<FishTank>()) ShopEntry::SparkleOnNewest(rt, tank->AllFishes);
    if (FishTankManager* m = rt.FindObjectOfType<FishTankManager>()) m->CloseFishInfo();
}

void FishList::ClickFishBtn() {
    if (FishTankManager* m = runtime().FindObjectOfType<FishTankManager>()) m->ShowFishInfo(fishData, gameObject());
}
