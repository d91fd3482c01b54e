#pragma once
// The fish name bubble of the fish shop: shows the species name of the entry last asked about.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class FishInfo : public engine::Component {
public:
    engine::Ref<engine::Text> nameTxt;

    void Showname(const std::string& name);
};
