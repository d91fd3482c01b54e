/*
 * Turns rewards.json into the coin amounts and texts of the reward panels. LoadContent names the
 * game's own file and hands it to Load, which reads, parses and translates it, then checks the
 * entries one by one. A faulty entry does not end the load: Problem logs it and keeps the line in
 * the result. The caller therefore gets a table in every case and has to look at `problems` to
 * learn whether it is complete. SegmentCoins is also the test that Load applies to segment names.
 */
#include "rewards/RewardTables.h"

#include "core/ContentText.h"
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"

namespace {
void Problem(RewardTables& t, const std::string& line) {
    engine::Log::Line(line);
    t.problems.push_back(line);
}
}  // namespace

RewardTables RewardTables::Load(const std::string& path) {
    RewardTables t;
    const engine::FileRead in = engine::ReadFile(path);
    if (!in.ok()) {
        Problem(t, "Reward tables: cannot read " + path);
        return t;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in.bytes);
        content::Translate(j, "rewards.json");
    } catch (const std::exception& e) {
        Problem(t, "Reward tables: " + path + " is not valid JSON (" + e.what() + ")");
        return t;
    }
    const auto& days = j["dailyBonus"];
    if (!days.is_array()) Problem(t, "Reward tables: " + path + ": \"dailyBonus\" must be a list of coin amounts");
    else
        for (size_t i = 0; i < days.size(); ++i) {
            if (days[i].is_number_integer() && days[i].get<int>() > 0) t.dailyBonus.push_back(days[i].get<int>());
            else {
                Problem(t, "Reward tables: " + path + ": dailyBonus entry " + std::to_string(i) +
                               " is not a positive whole number of coins");
                // The 0 holds the day's place: 50, "x", 100 in the file become 50, 0, 100, so the
                // later days keep their index.
                t.dailyBonus.push_back(0);
            }
        }
    const auto& segs = j["wheelSegments"];
    if (!segs.is_array()) Problem(t, "Reward tables: " + path + ": \"wheelSegments\" must be a list of names");
    else
        for (size_t i = 0; i < segs.size(); ++i) {
            std::string name = segs[i].is_string() ? segs[i].get<std::string>() : "";
            if (SegmentCoins(name) <= 0)
                Problem(t, "Reward tables: " + path + ": wheelSegments entry " + std::to_string(i) +
                               " is not a coin amount");
            // A faulty name is kept as well, so that segment positions stay those of the file.
            t.wheelSegments.push_back(name);
        }
    if (const auto& texts = j["texts"]; texts.is_object())
        for (const auto& [key, value] : texts.items())
            if (value.is_string()) t.texts[key] = value.get<std::string>();
    return t;
}

std::string RewardTables::Text(const std::string& key) const {
    auto it = texts.find(key);
    if (it != texts.end()) return it->second;
    engine::Log::Line("No text \"" + key + "\" in rewards.json: its key is shown");
    return key;
}

RewardTables RewardTables::LoadContent() { return Load(engine::ContentFile("rewards.json")); }

int RewardTables::SegmentCoins(const std::string& name) {
    int v = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), v);
    // The number must fill the whole name: "250" gives 250, while "250x", "+250", an empty name
    // and a number too large for int give 0. A minus sign is read, so "-5" gives -5, which Load
    // reports because it tests for 0 or less.
    return (ec == std::errc() && end == name.data() + name.size()) ? v : 0;
}
