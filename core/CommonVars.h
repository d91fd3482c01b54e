#pragma once
// The name of the current tank: set by the tank list before the tank screen opens, read by the
// tank screen when it is created. Lives for the whole run; not saved.
#include <string>

struct CommonVars {
    static inline std::string FishTank = "Tank02";
};
