/*
 * Fills one shop entry from a catalogue plant and sells it through ShopEntry: AssignMyList keeps
 * the price and id that ClickAddBtn reads when the button is pressed.
 */
#include "tank_screen/PlantList.h"

#include "aquarium/FishTank.h"
#include "engine/runtime.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/ShopEntry.h"

void PlantList::AssignMyList(const Plants& fish, int id) {
    plantData = fish;
    MyId = id;
    if (engine::Image* img = plantImg.get()) img->sprite = fish.PlantSpr;
    ShopEntry::ShowPrice(fish.Price, priceBox.get(), priceTxt.get(), freeTag.get());
    ShopEntry::ShowName(fish.Plantname, nameTxt.get());
    engine::Ref<PlantList> self(this);
    // The press goes through a Ref, so one that comes after the entry is gone finds null and buys
    // nothing.
    ShopEntry::Bind(button.get(), [self] {
        if (PlantList* e = self.get()) e->ClickAddBtn();
    });
}

void PlantList::ClickAddBtn() {
    auto& rt = runtime();
    const bool bought = ShopEntry::Buy(rt, plantData.Price, [&] {
        FishControl* control = rt.FindObjectOfType<FishControl>();
        // With no FishControl this is false, and Buy takes no coins.
        return control && control->AddPlantToTank(MyId);
    });
    if (FishTank* tank = rt.FindObjectOfType<FishTank>(); bought && tank) ShopEntry::SparkleOnNewest(rt, tank->AllPlant);
}
