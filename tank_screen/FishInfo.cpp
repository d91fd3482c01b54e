#include "tank_screen/FishInfo.h"

void FishInfo::Showname(const std::string& name) {
    if (engine::Text* t = nameTxt.get()) t->text = name;
}
