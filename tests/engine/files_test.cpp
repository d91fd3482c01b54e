// The file seam: content read through whichever reader the platform installed, the limits of a
// read, and the user's folders by the XDG rules or the platform's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "engine/files.h"
#include "engine/prefs.h"
#include "platform/sdl/SdlFiles.h"
#include "rewards/RewardTables.h"
#include "scenes/SettingsFile.h"
#include "tests/app/run_binary.h"
#include "tests/support/harness.h"

namespace {
namespace fs = std::filesystem;

// An app package: files that exist only in memory, and a data folder of the platform's own.
class PackageFiles : public engine::FileReader {
public:
    std::map<std::string, std::string> files;
    std::string own;

    engine::FileRead Read(const std::string& path, size_t limit) const override {
        engine::FileRead r;
        auto it = files.find(path);
        if (it == files.end()) return r;
        r.bytes = it->second.substr(0, limit);
        r.status = it->second.size() > limit ? engine::FileRead::Status::TooLarge : engine::FileRead::Status::Read;
        return r;
    }
    std::string OwnDataFolder() const override { return own; }
};

// Sets environment variables for one test and puts them back after it.
class Env {
public:
    ~Env() {
        for (const auto& [name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }
    void Set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class FileSeam : public ::testing::Test {
protected:
    ~FileSeam() override { engine::UseFileReader(nullptr); }
    tk_test::TempDir dir;
};

TEST_F(FileSeam, FeaturesReadContentThroughTheInstalledReaderNotTheDisk) {
    auto package = std::make_shared<PackageFiles>();
    package->files[engine::ContentFile("rewards.json")] = "not json";
    package->files[engine::ContentFile("settings.json")] = R"({"dustDelayMs": 5})";
    engine::UseFileReader(package);

    // The real content folder holds valid files of these names: only the package is read.
    EXPECT_FALSE(RewardTables::LoadContent().problems.empty());
    auto settings = scenes::ReadSettingsObject(engine::ContentFile("settings.json"), "defaults", true);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ((*settings)["dustDelayMs"], 5);
    EXPECT_TRUE(engine::FileExists(engine::ContentFile("rewards.json")));
    EXPECT_FALSE(engine::FileExists(engine::ContentFile("fishes.json"))) << "on the disk, not in the package";

    engine::UseFileReader(nullptr);
    EXPECT_TRUE(engine::FileExists(engine::ContentFile("fishes.json")));
}

// Both readers the game has keep the same promises: whole files, the limit, missing files.
TEST_F(FileSeam, ReadsWholeFilesUpToTheLimitAndSaysWhatItFound) {
    tk_test::WriteFile(dir.File("five"), "12345");
    tk_test::WriteFile(dir.File("empty"), "");
    const std::pair<const char*, std::shared_ptr<engine::FileReader>> readers[] = {
        {"plain", nullptr}, {"SDL", std::make_shared<platform::SdlFiles>()}};
    for (const auto& [name, reader] : readers) {
        engine::UseFileReader(reader);
        using S = engine::FileRead::Status;
        engine::FileRead whole = engine::ReadFile(dir.File("five"), 5);
        EXPECT_EQ(whole.status, S::Read) << name;
        EXPECT_EQ(whole.bytes, "12345") << name;
        engine::FileRead cut = engine::ReadFile(dir.File("five"), 3);
        EXPECT_EQ(cut.status, S::TooLarge) << name;
        EXPECT_EQ(cut.bytes, "123") << name << ": the start is kept";
        EXPECT_TRUE(engine::ReadFile(dir.File("empty")).ok()) << name;
        EXPECT_EQ(engine::ReadFile(dir.File("none")).status, S::Missing) << name;
        EXPECT_EQ(engine::ReadFile(dir.path()).status, S::Missing) << name << ": a folder is no file";
        EXPECT_FALSE(engine::FileExists(dir.File("none"))) << name;
    }
}

TEST_F(FileSeam, UserFoldersFollowTheXdgRulesOrThePlatformsOwnFolder) {
    Env env;
    const std::string home = dir.File("home");
    env.Set("HOME", home.c_str());
    env.Set("XDG_CACHE_HOME", nullptr);
    env.Set("XDG_STATE_HOME", "relative/state");  // not absolute: ignored
    env.Set("XDG_DATA_HOME", dir.File("data").c_str());
    EXPECT_EQ(engine::CacheFolder(), home + "/.cache/tankful");
    EXPECT_EQ(engine::StateFolder(), home + "/.local/state/Tankful");
    env.Set("XDG_CACHE_HOME", dir.File("cache").c_str());
    EXPECT_EQ(engine::CacheFolder(), dir.File("cache") + "/tankful");
    EXPECT_EQ(engine::Prefs::DefaultPath(), dir.File("data") + "/Tankful/prefs.sqlite");

    // A phone keeps the store in its own folder, whatever the environment says.
    auto package = std::make_shared<PackageFiles>();
    package->own = dir.File("app");
    engine::UseFileReader(package);
    EXPECT_EQ(engine::Prefs::DefaultPath(), dir.File("app") + "/prefs.sqlite");
}

// Without XDG_PICTURES_DIR, photos go where the desktop's own pictures folder is, as
// xdg-user-dir PICTURES reads user-dirs.dirs.
TEST_F(FileSeam, ThePicturesFolderFollowsUserDirs) {
    Env env;
    const std::string home = dir.File("home");
    env.Set("HOME", home.c_str());
    env.Set("XDG_PICTURES_DIR", nullptr);
    env.Set("XDG_CONFIG_HOME", dir.File("config").c_str());
    struct Case {
        const char* dirs;  // user-dirs.dirs, or nullptr for none
        std::string want;
    } cases[] = {
        {nullptr, home + "/Pictures/Tankful"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + "/Bilder/Tankful"},
        {"  XDG_PICTURES_DIR=\"$HOME\"\n", home + "/Tankful"},  // the folder switched off: home itself
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", home + "/Pictures/Tankful"},  // not a folder xdg-user-dir takes
        {"#XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=$HOME/Unquoted\n", home + "/Pictures/Tankful"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.File("config"));
        if (c.dirs) {
            std::filesystem::create_directories(dir.File("config"));
            std::ofstream(dir.File("config/user-dirs.dirs")) << c.dirs;
        }
        std::string error;
        EXPECT_EQ(engine::PicturesFolder(error), c.want) << (c.dirs ? c.dirs : "(none)") << error;
    }
    // An absolute path in the file, and XDG_PICTURES_DIR over the file.
    std::ofstream(dir.File("config/user-dirs.dirs")) << "XDG_PICTURES_DIR=\"" << dir.File("photos") << "\"\n";
    std::string error;
    EXPECT_EQ(engine::PicturesFolder(error), dir.File("photos") + "/Tankful");
    env.Set("XDG_PICTURES_DIR", dir.File("env").c_str());
    EXPECT_EQ(engine::PicturesFolder(error), dir.File("env") + "/Tankful");
}

}  // namespace
