/*
 * Reads the shared prices and milestones from a JSON file into an EconomySettings that starts with
 * its defaults, so a key that is missing or refused leaves its default in place. Load looks up the
 * two keys separately, and a bad food price does not stop the milestones from being read.
 * ReadMilestones checks the list entry by entry and appends the good ones in file order.
 */
#include "scenes/EconomySettings.h"

#include <unordered_set>

#include "engine/log.h"
#include "engine/render.h"
#include "scenes/SettingsFile.h"

namespace scenes {

namespace {

bool WholeIn(const nlohmann::json& v, long long lo, long long hi) {
    // The JSON type must be an integer: 40 passes, 40.0 is parsed as a float and is refused.
    // Callers keep the upper bound within int, so their later get<int>() cannot cut the value.
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

void ReadMilestones(const std::string& file, const nlohmann::json& list, std::vector<Milestones::Goal>& out) {
    if (!list.is_array()) return BadSetting(file, "milestones", "a list of milestones");
    std::unordered_set<std::string> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& m = list[i];
        // A missing key, a value of another type and an entry that is no object read as empty
        // text, which the checks below then judge. The unit alone may stay empty.
        auto text = [&](const char* key) {
            auto f = m.is_object() ? m.find(key) : m.end();
            return m.is_object() && f != m.end() && f->is_string() ? f->get<std::string>() : std::string();
        };
        Milestones::Goal g;
        g.id = text("id");
        g.title = text("title");
        g.unit = text("unit");
        const bool counted = Milestones::ParseCount(text("count"), g.count);
        const bool numbers = m.is_object() && m.contains("target") && WholeIn(m["target"], 1, 1000000) &&
                             m.contains("reward") && WholeIn(m["reward"], 0, 1000000);
        // The empty test is needed: find_first_not_of finds nothing in an empty id either and
        // would let it pass.
        const bool plainId = !g.id.empty() && g.id.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos;
        // The insert stands last on purpose. An entry refused for another reason never claims its
        // id, so a later good entry with the same id is still taken.
        if (!plainId || !counted || !numbers || g.title.empty() || !ids.insert(g.id).second) {
            engine::Log::Line(file + ": milestone " + std::to_string(i) +
                              " needs a new id of letters and digits, a known count, a title, a target from 1 and "
                              "a reward from 0; it is left out");
            continue;
        }
        g.target = m["target"].get<int>();
        g.reward = m["reward"].get<int>();
        out.push_back(std::move(g));
    }
}

}  // namespace

EconomySettings EconomySettings::Load(const std::string& path) {
    EconomySettings s;
    const std::string file = path.empty() ? engine::SpriteLibrary::ContentDir() + "/economy.json" : path;
    const auto doc = ReadSettingsObject(file, "the default prices are used and there are no milestones");
    if (!doc) return s;
    if (auto it = doc->find("foodPrice"); it != doc->end()) {
        if (WholeIn(*it, 0, 1000000)) s.foodPrice = it->get<int>();
        else BadSetting(file, "foodPrice", "a whole number of coins from 0 to 1000000");
    }
    if (auto it = doc->find("milestones"); it != doc->end()) ReadMilestones(file, *it, s.milestones);
    return s;
}

}  // namespace scenes
