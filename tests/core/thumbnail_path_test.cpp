// A store named relative to the working folder (`--prefs p.sqlite`, as scripts do) still gives
// thumbnail paths that the sprite loader opens as files, not as content paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Thumbnails.h"

TEST(ThumbnailPaths, ARelativeStoreGivesAbsolutePicturePaths) {
    for (const char* store : {"p.sqlite", "saves/p.sqlite", "/tmp/x/p.sqlite"}) {
        const std::filesystem::path folder = Thumbnails::Folder(store);
        EXPECT_TRUE(folder.is_absolute()) << store << " -> " << folder;
        EXPECT_EQ(folder.parent_path().filename(), "thumbnails") << store;
        EXPECT_EQ(folder.filename(), "p.sqlite") << store;
        EXPECT_TRUE(std::filesystem::path(Thumbnails::NewFile(store, "Reef", 1)).is_absolute()) << store;
    }
}

// Two stores in one folder each have their own pictures: a fresh store's new Coral shows no
// picture of another store's Coral. The pictures an earlier build kept in "thumbnails" itself
// belong to the default store and move into its folder.
TEST(ThumbnailPaths, EachStoreHasItsOwnAndTheDefaultStoreKeepsTheOldOnes) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/tankful-thumbs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string def = (dir / "prefs.sqlite").string();
    const std::string other = (dir / "second.sqlite").string();
    fs::create_directories(dir / "thumbnails");
    const fs::path old = dir / "thumbnails" / (Thumbnails::Stem("Reef") + "-100.png");
    std::ofstream(old) << "png";

    const std::string coral = Thumbnails::NewFile(other, "Coral", 5);
    fs::create_directories(fs::path(coral).parent_path());
    std::ofstream(coral) << "png";
    EXPECT_EQ(Thumbnails::Latest(other, "Coral"), coral);
    EXPECT_EQ(Thumbnails::Latest(def, "Coral"), std::nullopt) << "another store's Coral";
    EXPECT_EQ(Thumbnails::Latest(other, "Reef"), std::nullopt) << "the default store's Reef";
    const auto reef = Thumbnails::Latest(def, "Reef");
    ASSERT_TRUE(reef.has_value());
    EXPECT_EQ(fs::path(*reef).parent_path(), dir / "thumbnails" / "prefs.sqlite");
    EXPECT_FALSE(fs::exists(old));
    fs::remove_all(dir);
}
