// A store written by the build that spoke English only, with ASCII tank names, played by this
// build: every key it held keeps its name and its value byte for byte (the keys built from tank
// names above all), and the only keys that name a tank are the ones it had and a tank's dust
// clock, written the first time a tank is opened.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/script_run.h"

namespace {

std::map<std::string, nlohmann::json> KeysOf(const std::string& exported) {
    std::ifstream in(exported);
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::map<std::string, nlohmann::json> keys;
    for (const nlohmann::json& k : doc.at("keys")) keys[k.at("key").get<std::string>()] = k;
    return keys;
}

TEST(OlderStore, AsciiNamesKeepTheirKeysByteForByte) {
    tk_test::ScriptRun run;
    const std::string before = std::string(TANKFUL_SOURCE_DIR) + "/tests/e2e/data/ascii_names_store.json";
    ASSERT_EQ(run({"prefs", "import", before}).status, 0);
    auto played = run.Run("tests/e2e/ascii_names.script");
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string after = run.dir.File("after.json");
    ASSERT_EQ(run({"prefs", "export", after}).status, 0);

    const auto was = KeysOf(before), is = KeysOf(after);
    ASSERT_EQ(was.at("TANKNAMES1").at("value"), "My Tank 2");
    for (const auto& [key, entry] : was) {
        if (key == "LATESTMOMENT") continue;  // the latest moment seen moves with the clock
        ASSERT_TRUE(is.count(key)) << key << " is gone";
        EXPECT_EQ(is.at(key).dump(), entry.dump()) << key;
    }
    for (const auto& [key, entry] : is) {
        if (was.count(key)) continue;
        for (const char* tank : {"Reef", "My Tank 2"}) {
            if (key.find(tank) != std::string::npos) EXPECT_EQ(key, std::string("DustTime") + tank) << "a new key names a tank";
        }
    }
}

}  // namespace
