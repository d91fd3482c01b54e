// Where the game finds its content: beside the installed program first, then the source tree,
// then TANKFUL_CONTENT; a place counts only when its catalogue can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ContentLookup.h"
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
    app::ContentPlaces places;
    // The installed place is not passed in: FindContent has to derive it from the program's path,
    // from prefix/bin/tankful to prefix/share/tankful. No file is created at the program's path,
    // so only the text of the path counts.
    places.executable = tmp.File("prefix/bin/tankful");
    places.sourceTree = Make(tmp.File("src/content"), c.source);
    places.fromEnv = Make(tmp.File("elsewhere"), c.env);

    app::ContentLookup found = app::FindContent(places);
    const std::string want = std::string(c.wins) == "installed" ? installed
                             : std::string(c.wins) == "source"  ? places.sourceTree
                             : std::string(c.wins) == "env"     ? places.fromEnv
                                                                : "";
    // dir must be the winning place itself, spelled as it was given or derived. With no winner it
    // is empty.
    EXPECT_EQ(found.dir, want);
    // When the lookup fails, the message must list all three places, including the source tree,
    // which does hold a catalogue, though an empty one.
    if (want.empty()) {
        const std::string text = app::MissingContentText(found);
        for (const std::string& place : {installed, places.sourceTree, places.fromEnv})
            EXPECT_NE(text.find(place), std::string::npos) << place << " is not named in:\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLookupOrder,
    ::testing::Values(
        LookupCase{"InstalledBeforeSourceAndEnv", Holds::Catalogue, Holds::Catalogue, Holds::Catalogue, "installed"},
        LookupCase{"SourceTreeForADevelopmentBuild", Holds::Nothing, Holds::Catalogue, Holds::Catalogue, "source"},
        LookupCase{"EnvWhenNothingElseHoldsIt", Holds::Nothing, Holds::Nothing, Holds::Catalogue, "env"},
        LookupCase{"EmptyCatalogueIsPassedOver", Holds::EmptyCatalogue, Holds::Catalogue, Holds::Nothing, "source"},
        LookupCase{"FolderNamedLikeTheCatalogueIsPassedOver", Holds::FolderNamedCatalogue, Holds::Nothing,
                   Holds::Catalogue, "env"},
        LookupCase{"NoneSaysWhereItLooked", Holds::Nothing, Holds::EmptyCatalogue, Holds::Nothing, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& i) { return std::string(i.param.name); });

TEST(ContentLookup, UnknownProgramPathAndUnsetEnvAreSaidSo) {
    tk_test::TempDir tmp;
    app::ContentPlaces places;  // no program path, no TANKFUL_CONTENT
    // This directory is never created, unlike the places built by Make, so a path that does not
    // exist is covered too.
    places.sourceTree = tmp.File("gone");
    app::ContentLookup found = app::FindContent(places);
    EXPECT_TRUE(found.dir.empty());
    // Two entries, although a full lookup has three places to try.
    ASSERT_EQ(found.tried.size(), 2u);
    const std::string text = app::MissingContentText(found);
    EXPECT_NE(text.find(tmp.File("gone") + " (the source tree"), std::string::npos) << text;
    EXPECT_NE(text.find("TANKFUL_CONTENT is not set"), std::string::npos) << text;
}

}  // namespace
