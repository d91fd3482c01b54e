#pragma once
// Marks a placed accessory with its catalogue id.
#include "engine/object.h"

class Acces : public engine::Component {
public:
    int MyId = 0;
};
