#pragma once
// The coin amounts of the daily-bonus streak (day 0 to 7) and the prize wheel's segments (their
// names are coin amounts), read from content/rewards.json, with the panels' on-screen texts.
#include <map>
#include <string>
#include <vector>

struct RewardTables {
    std::vector<int> dailyBonus;
    std::vector<std::string> wheelSegments;
    std::map<std::string, std::string> texts;  // on-screen texts of the reward panels, by name
    std::vector<std::string> problems;  // one line per problem, naming the file and the entry

    // The text named `key`, or `fallback` when the file has none.
    // The text for `key` from the file; a missing one is logged and shows its key.
    std::string Text(const std::string& key) const;

    static RewardTables Load(const std::string& path);
    static RewardTables LoadContent();
    // The coins a wheel segment pays: its name as a whole number, 0 for a name that is not one.
    static int SegmentCoins(const std::string& name);
};
