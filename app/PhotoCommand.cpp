/*
 * Draws one tank to a picture file by running the real tank scene offscreen for a moment. The
 * store is first copied to a temporary snapshot, and everything after that, the tank lookup and
 * the scene alike, works on the copy. The content folder must be set and the scenes registered
 * before the scene starts; the picture is taken after the settling steps.
 */
#include "app/PhotoCommand.h"

#include <unistd.h>

#include <filesystem>

#include "app/ContentLookup.h"
#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/AllScenes.h"
#include "shell/Comfort.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Removes the snapshot of the store however the command ends.
struct Snapshot {
    std::string path;
    ~Snapshot() {
        std::error_code ec;
        // Besides the database itself, SQLite may leave these side files next to it. Errors go to
        // ec, so a file that is not there does no harm.
        for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(path + side, ec);
    }
};

constexpr float kSettleSeconds = 1.5f;  // new fish pop in over 0.5 s; the water settles

}  // namespace

int PhotoCommand(const Args& a, const std::string& store, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!fs::exists(store, ec)) {
        err << "tankful: there is no store at " << store << "; no tank to take a photo of\n";
        return 1;
    }
    ContentLookup content = FindContent(ThisProgramsPlaces());
    if (content.dir.empty()) {
        err << MissingContentText(content);
        return 2;
    }
    engine::SpriteLibrary::SetContentDir(content.dir);

    // The process id keeps photos taken at the same time apart. Declared before prefs and the
    // runtime, the snapshot is destroyed after them, when the copy is no longer open.
    Snapshot snap{(fs::temp_directory_path() / ("tankful-photo-" + std::to_string(getpid()) + ".sqlite")).string()};
    // Clears a leftover of an earlier process that had the same id.
    fs::remove(snap.path, ec);
    if (auto error = engine::CopyStore(store, snap.path)) {
        err << "tankful: " << *error << '\n';
        return 1;
    }
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(snap.path);
    std::string names;
    bool found = false;
    const int count = prefs->GetInt(Keys::kTankCount, 0);
    for (int i = 0; i < count; ++i) {
        const std::string n = prefs->GetString(Keys::TankNames(i), Keys::kDefaultTankName);
        // The loop goes on after a match, and names is used only when there is none.
        found = found || n == a.tank;
        names += (names.empty() ? "" : ", ") + n;
    }
    if (!found) {
        err << "tankful: there is no tank named \"" << a.tank << "\" in " << store << " ("
            << (names.empty() ? std::string("it has no tanks") : "its tanks: " + names) << ")\n";
        return 2;
    }

    engine::Runtime::Options options;
    options.prefs = prefs.get();
    engine::Runtime rt(std::move(options));
    Comfort::ApplyStored(rt);
    scenes::RegisterAll(rt);
    auto platform = platform::SdlPlatform::Create(platform::SdlPlatform::Mode::Offscreen, a.windowWidth.value_or(0),
                                                  a.windowHeight.value_or(0));
    if (!platform) {
        err << "tankful: cannot start the offscreen renderer (the line above says why)\n";
        return 1;
    }
    rt.input.screen = platform->ScreenSize();
    CommonVars::FishTank = a.tank;
    scenes::StartIn(rt, "Tank");
    // Steps of a fixed 1/60 s, about 90 of them, run without waiting for real time.
    for (float t = 0; t < kSettleSeconds; t += 1.0f / 60) rt.Step(1.0f / 60);

    const fs::path target(a.file);
    // A bare file name has an empty parent path and means the current folder, so it needs no
    // check.
    if (!target.parent_path().empty() && !fs::is_directory(target.parent_path(), ec)) {
        err << "tankful: the folder " << target.parent_path().string() << " does not exist\n";
        return 1;
    }
    if (!platform->SaveWorldPicture(rt, a.file, 0, 0)) {
        err << "tankful: cannot write the photo " << a.file << " (the line above says why)\n";
        return 1;
    }
    out << "Saved a photo of " << a.tank << " to " << a.file << '\n';
    return 0;
}

}  // namespace app
