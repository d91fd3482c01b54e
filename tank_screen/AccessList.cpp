/*
 * Fills one shop entry from a catalogue record and handles its purchase. AssignMyList keeps the
 * record and id, which ClickAddBtn later uses for the price and the accessory to add.
 */
#include "tank_screen/AccessList.h"

#include "aquarium/FishTank.h"
#include "engine/runtime.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/ShopEntry.h"

void AccessList::AssignMyList(const ::Access& access, int id) {
    accessData = access;
    MyId = id;
    if (engine::Image* img = fishImg.get()) img->sprite = access.AccessSpr;
    ShopEntry::ShowPrice(access.Price, priceBox.get(), priceTxt.get(), freeTag.get());
    ShopEntry::ShowName(access.AccessoriesName, nameTxt.get());
    // The handler holds a Ref instead of a bare this, so a click after the entry is gone does
    // nothing.
    engine::Ref<AccessList> self(this);
    ShopEntry::Bind(button.get(), [self] {
        if (AccessList* e = self.get()) e->ClickAddBtn();
    });
}

void AccessList::ClickAddBtn() {
    auto& rt = runtime();
    const bool bought = ShopEntry::Buy(rt, accessData.Price, [&] {
        FishControl* control = rt.FindObjectOfType<FishControl>();
        return control && control->AddAccessToTank(MyId);
    });
    if (FishTank* tank = rt.FindObjectOfType<FishTank>(); bought && tank) ShopEntry::SparkleOnNewest(rt, tank->AllAccess);
}
