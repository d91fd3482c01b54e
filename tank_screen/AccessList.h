#pragma once
// One entry of the accessory shop: the accessory's picture, its price badge and a buy button.
#include "aquarium/Catalogue.h"
#include "engine/object.h"
#include "engine/ui.h"

class AccessList : public engine::Component {
public:
    ::Access accessData;
    int MyId = 0;
    engine::Ref<engine::Image> fishImg;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> priceBox;
    engine::Ref<engine::Text> priceTxt;
    engine::Ref<engine::GameObject> freeTag;
    engine::Ref<engine::Text> nameTxt;         // the name under the picture

    void AssignMyList(const ::Access& access, int id);
    void ClickAddBtn();
};
