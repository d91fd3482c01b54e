#pragma once
// A run of the real game as a player's process: a temp folder holding its store and the pictures
// its script takes, the game run headless in it, and every picture checked afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/store_run.h"
#include "tests/e2e/picture_check.h"

namespace tk_test {

struct ScriptRun : StoreRun {
    // Runs `tankful --headless <extra…> --script <script> --prefs <store>` in the folder; `script`
    // is a path under the source tree.
    ProcessResult Run(const std::string& script, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--script", std::string(TANKFUL_SOURCE_DIR) + "/" + script});
        return (*this)(std::move(args));
    }

    // Checks that every PNG in the folder is a real picture and returns how many there are. With
    // TANKFUL_KEEP_SHOTS set, copies them into that folder to be looked at.
    int ExpectRealPictures() const {
        const char* keep = std::getenv("TANKFUL_KEEP_SHOTS");
        if (keep) std::filesystem::create_directories(keep);
        int shots = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().extension() == ".png") {
                ExpectRealPicture(e.path().string());
                ++shots;
                if (keep)
                    std::filesystem::copy_file(e.path(), std::filesystem::path(keep) / e.path().filename(),
                                               std::filesystem::copy_options::overwrite_existing);
            }
        return shots;
    }
};

}  // namespace tk_test
