#include "scenes/EconomySettings.h"

#include "engine/render.h"
#include "scenes/SettingsFile.h"

namespace scenes {

EconomySettings EconomySettings::Load(const std::string& path) {
    EconomySettings s;
    const std::string file = path.empty() ? engine::SpriteLibrary::ContentDir() + "/economy.json" : path;
    const auto doc = ReadSettingsObject(file, "the default prices are used");
    if (!doc) return s;
    if (auto it = doc->find("foodPrice"); it != doc->end()) {
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 1000000)
            s.foodPrice = it->get<int>();
        else
            BadSetting(file, "foodPrice", "a whole number of coins from 0 to 1000000");
    }
    return s;
}

}  // namespace scenes
