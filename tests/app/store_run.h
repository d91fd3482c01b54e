#pragma once
// The built game run on a store of its own: a temp folder holding the store, and each run of
// `tankful` pointed at it with `--prefs` and working in that folder.
#include <string>
#include <vector>

#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace tk_test {

struct StoreRun {
    TempDir dir;
    const std::string store = dir.File("prefs.sqlite");

    // Runs `tankful <args…> --prefs <store>` in the folder.
    ProcessResult operator()(std::vector<std::string> args) const {
        args.push_back("--prefs");
        args.push_back(store);
        return RunTankful(args, dir.path());
    }
};

}  // namespace tk_test
