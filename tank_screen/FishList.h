#pragma once
// One entry of the fish shop: the species' picture, its price badge, a buy button and a button
// that shows the species name in the bubble over the list.
#include "aquarium/Catalogue.h"
#include "engine/object.h"
#include "engine/ui.h"

class FishList : public engine::Component {
public:
    Fishes fishData;
    int MyId = 0;
    engine::Ref<engine::Image> fishImg;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Button> FishBtn;
    engine::Ref<engine::GameObject> priceBox;
    engine::Ref<engine::Text> priceTxt;
    engine::Ref<engine::GameObject> freeTag;  // "Free", shown instead of the badge
    engine::Ref<engine::Text> nameTxt;         // the name under the picture

    void AssignMyList(const Fishes& fish, int id);
    void ClickAddBtn();
    void ClickFishBtn();
};
