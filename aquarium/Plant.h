#pragma once
// Marks a placed plant with its catalogue id.
#include "engine/object.h"

class Plant : public engine::Component {
public:
    int MyId = 0;
};
