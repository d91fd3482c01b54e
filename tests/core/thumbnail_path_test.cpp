// A store named relative to the working folder (`--prefs p.sqlite`, as scripts do) still gives
// thumbnail paths that the sprite loader opens as files, not as content paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Thumbnails.h"

TEST(ThumbnailPaths, ARelativeStoreGivesAbsolutePicturePaths) {
    for (const char* store : {"p.sqlite", "saves/p.sqlite", "/tmp/x/p.sqlite"}) {
        const std::filesystem::path folder = Thumbnails::Folder(store);
        EXPECT_TRUE(folder.is_absolute()) << store << " -> " << folder;
        EXPECT_EQ(folder.filename(), "thumbnails") << store;
        EXPECT_TRUE(std::filesystem::path(Thumbnails::NewFile(store, "Reef", 1)).is_absolute()) << store;
    }
}
