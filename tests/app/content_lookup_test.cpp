// Where the game finds its content: beside the installed program first, then a build folder's
// link beside it, then TANKFUL_CONTENT; a place counts only when its catalogue can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ContentLookup.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;

// What each of the three places holds.
enum class Holds { Nothing, Catalogue, EmptyCatalogue, FolderNamedCatalogue };

// One row of the table. The winner is given by name because the real paths lie in a temporary
// directory that exists only once the test runs.
struct LookupCase {
    const char* name;
    Holds installed, source, env;
    const char* wins;  // "installed", "source", "env" or "" for none
};

class ContentLookupOrder : public ::testing::TestWithParam<LookupCase> {
protected:
    tk_test::TempDir tmp;
    // Sets up one place and returns its path. The directory is created even for Nothing, so a
    // place that exists without a catalogue is covered as well.
    std::string Make(const std::string& dir, Holds h) {
        fs::create_directories(dir);
        // The unnamed stream is destroyed at the end of the statement, which closes the file, so
        // its text is on disk before the lookup runs. The next line opens a file and writes
        // nothing, leaving it zero bytes long.
        if (h == Holds::Catalogue) std::ofstream(dir + "/fishes.json") << "{\"fishes\": []}";
        if (h == Holds::EmptyCatalogue) std::ofstream(dir + "/fishes.json");
        if (h == Holds::FolderNamedCatalogue) fs::create_directories(dir + "/fishes.json");
        return dir;
    }
};

TEST_P(ContentLookupOrder, FirstPlaceWithAReadableCatalogueWins) {
    const LookupCase& c = GetParam();
    const std::string installed = Make(tmp.File("prefix/share/tankful"), c.installed);
    const std::string buildLink = Make(tmp.File("prefix/games/content"), c.source);
    app::ContentPlaces places;
    places.executable = tmp.File("prefix/games/tankful");
    places.fromEnv = Make(tmp.File("elsewhere"), c.env);

    app::ContentLookup found = app::FindContent(places);
    const std::string want = std::string(c.wins) == "installed" ? installed
                             : std::string(c.wins) == "source"  ? buildLink
                             : std::string(c.wins) == "env"     ? places.fromEnv
                                                                : "";
    EXPECT_EQ(found.dir, want);
    if (want.empty()) {
        const std::string text = app::MissingContentText(found);
        for (const std::string& place : {installed, buildLink, places.fromEnv})
            EXPECT_NE(text.find(place), std::string::npos) << place << " is not named in:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLookupOrder,
    ::testing::Values(
        LookupCase{"InstalledBeforeSourceAndEnv", Holds::Catalogue, Holds::Catalogue, Holds::Catalogue, "installed"},
        LookupCase{"BuildFolderLinkForADevelopmentBuild", Holds::Nothing, Holds::Catalogue, Holds::Catalogue, "source"},
        LookupCase{"EnvWhenNothingElseHoldsIt", Holds::Nothing, Holds::Nothing, Holds::Catalogue, "env"},
        LookupCase{"EmptyCatalogueIsPassedOver", Holds::EmptyCatalogue, Holds::Catalogue, Holds::Nothing, "source"},
        LookupCase{"FolderNamedLikeTheCatalogueIsPassedOver", Holds::FolderNamedCatalogue, Holds::Nothing,
                   Holds::Catalogue, "env"},
        LookupCase{"NoneSaysWhereItLooked", Holds::Nothing, Holds::EmptyCatalogue, Holds::Nothing, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });

TEST(ContentLookup, UnknownProgramPathAndUnsetEnvAreSaidSo) {
    app::ContentPlaces places;  // no program path, nothing built in, no TANKFUL_CONTENT
    app::ContentLookup found = app::FindContent(places);
    EXPECT_TRUE(found.dir.empty());
    ASSERT_EQ(found.tried.size(), 1u);
    EXPECT_NE(app::MissingContentText(found).find("TANKFUL_CONTENT is not set"), std::string::npos);
}

// The program carries no path of the machine it was built on: a copy moved out of its build
// folder does not find the source tree's content, and says so.
TEST(ContentLookup, AMovedCopyOfTheProgramDoesNotFindTheSourceTree) {
    tk_test::TempDir tmp;
    const std::string copy = tmp.File("tankful");
    fs::copy_file(TANKFUL_BINARY, copy);
    auto r = tk_test::RunProgram("env", {"-u", "TANKFUL_CONTENT", copy, "--headless"}, tmp.path());
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot find the game's content"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(TANKFUL_SOURCE_DIR), std::string::npos) << r.err;
}

}  // namespace
