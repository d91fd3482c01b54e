// The texts a player reads live once, in content/: the code asks for them by key. A key the code
// asks for that English lacks, or a sentence written in code, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/ContentText.h"
#include "engine/log.h"
#include "engine/render.h"
#include "scenes/AlbumScene.h"
#include "scenes/AllScenes.h"
#include "scenes/FunFactsScene.h"
#include "scenes/HomeScene.h"
#include "scenes/SplashScene.h"
#include "scenes/TankScene.h"
#include "core/CommonVars.h"
#include "tank_screen/FishTankManager.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// Source folders whose code builds what a player sees.
const char* const kGameFolders[] = {"ads", "aquarium", "core", "home", "rewards", "scenes", "shell", "tank_screen"};

// A line that reports to the developer (the log, an error), not to the player.
bool ForTheDeveloper(const std::string& line) {
    static const std::regex marks(
        R"(Log::Line|Log\(|throw |Problem\(|BadSetting\(|Bad\(|fail\(|Fail\(|err <<|out <<|std::cerr|static_assert|)"
        R"(#include|report_?\.Add\(|ReadSettingsObject\(|OnAdFailedToLoad\(|MakeTemplate|"# )");
    return std::regex_search(line, marks);
}

// The string literals of a line of code (escapes kept, character literals skipped).
std::vector<std::string> Literals(const std::string& code) {
    std::vector<std::string> out;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '\'') {
            size_t close = code.find('\'', i + 1 + (i + 1 < code.size() && code[i + 1] == '\\'));
            if (close == std::string::npos) break;
            i = close;
        } else if (code[i] == '"') {
            std::string lit;
            size_t j = i + 1;
            for (; j < code.size() && code[j] != '"'; ++j) {
                if (code[j] == '\\' && j + 1 < code.size()) lit += code[j++];
                lit += code[j];
            }
            out.push_back(lit);
            i = j;
        }
    }
    return out;
}

TEST(PlayerTexts, NoSentenceIsWrittenInTheCode) {
    // A quoted text with a lower-case word after a space reads as words to a player.
    const std::regex sentence(R"([A-Za-z]+ [a-z]{2,})");
    const std::regex caption(R"re(\.svg", "[A-Z][a-z]+"|"<b>[A-Z][A-Za-z]+)re");
    std::vector<std::string> found;
    const fs::path root = fs::path(TANKFUL_SOURCE_DIR);
    for (const char* folder : kGameFolders)
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            if (e.path().filename() == "DemoScene.cpp") continue;  // the engine's own test scene
            std::ifstream in(e.path());
            std::string line;
            int number = 0;
            bool developer = false;  // inside a statement for the developer that runs over lines
            while (std::getline(in, line)) {
                ++number;
                const size_t comment = line.find("//");
                const std::string code = line.substr(0, comment == std::string::npos || line.find('"') < comment
                                                            ? std::string::npos : comment);
                const size_t last = code.find_last_not_of(" \t");
                if (last == std::string::npos) continue;
                const bool ends = code[last] == ';' || code[last] == '{' || code[last] == '}';
                if (developer || ForTheDeveloper(code)) {
                    developer = !ends;
                    continue;
                }
                // A one-word caption given to a button beside its picture.
                if (std::regex_search(code, caption)) {
                    found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(number) + ": " + line);
                    continue;
                }
                for (const std::string& lit : Literals(code))
                    if (std::regex_search(lit, sentence)) {
                        found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(number) + ": " + line);
                        break;
                    }
            }
        }
    std::ostringstream all;
    for (const auto& f : found) all << "\n  " << f;
    EXPECT_TRUE(found.empty()) << "texts written in code, not in content/:" << all.str();
}

// Every screen built and every panel opened: no key is asked for that English lacks.
TEST(PlayerTexts, EveryKeyTheScreensAskForIsInEnglish) {
    tk_test::Harness h;
    scenes::RegisterAll(h.rt());
    const std::string oldTank = CommonVars::FishTank;
    for (const char* scene : {scenes::kSplashScene, scenes::kHomeScene, scenes::kFunFactsScene, scenes::kTankScene,
                              scenes::kAlbumScene}) {
        CommonVars::FishTank = "Tank01";
        scenes::StartIn(h.rt(), scene);
        h.Frames(3);
        if (auto* m = h.rt().FindObjectOfType<FishTankManager>()) {
            m->OpenFishPanel();
            m->OpenStatsPanel();
            h.Frames(2);
        }
    }
    CommonVars::FishTank = oldTank;
    std::vector<std::string> missing;
    for (const std::string& l : h.log().Lines())
        if (l.rfind("No text ", 0) == 0) missing.push_back(l);
    std::ostringstream all;
    for (const auto& m : missing) all << "\n  " << m;
    EXPECT_TRUE(missing.empty()) << all.str();
}

}  // namespace
