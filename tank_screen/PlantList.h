#pragma once
// One entry of the plant shop: the plant's picture, its price badge and a buy button.
#include "aquarium/Catalogue.h"
#include "engine/object.h"
#include "engine/ui.h"

class PlantList : public engine::Component {
public:
    Plants plantData;
    int MyId = 0;
    engine::Ref<engine::Image> plantImg;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> priceBox;
    engine::Ref<engine::Text> priceTxt;
    engine::Ref<engine::GameObject> freeTag;
    engine::Ref<engine::Text> nameTxt;         // the name under the picture

    void AssignMyList(const Plants& fish, int id);
    void ClickAddBtn();
};
