/*
 * Gathers the folders that may hold the game's content and picks the first that does.
 * ThisProgramsPlaces asks the system and the environment; FindContent works only from the places
 * handed to it, and its list of tried folders feeds MissingContentText when none fits.
 */
#include "app/ContentLookup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/files.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCatalogue = "fishes.json";

// Read through the file seam, so a phone's package (assets) counts as a folder too.
bool HoldsCatalogue(const std::string& dir) {
    const engine::FileRead start = engine::ReadFile((fs::path(dir) / kCatalogue).string(), 1);
    // An empty catalogue does not count, so the search goes on past it.
    return start.status != engine::FileRead::Status::Missing && !start.bytes.empty();
}

}  // namespace

ContentPlaces ThisProgramsPlaces() {
    ContentPlaces p;
    std::error_code ec;
    // On failure, as on a system without /proc, the path stays empty and FindContent skips both
    // places beside the program.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) p.executable = self.string();
#ifdef TANKFUL_CONTENT_DIR
    p.builtIn = TANKFUL_CONTENT_DIR;
#endif
    if (const char* env = std::getenv("TANKFUL_CONTENT")) p.fromEnv = env;
    return p;
}

ContentLookup FindContent(const ContentPlaces& places) {
    ContentLookup r;
    // Once a folder is chosen, later calls do nothing, so the order of the calls below is the
    // priority.
    auto consider = [&](const std::string& dir, const char* why) {
        if (!r.dir.empty() || dir.empty()) return;
        r.tried.push_back(dir + " (" + why + ")");
        if (HoldsCatalogue(dir)) r.dir = dir;
    };
    if (!places.executable.empty()) {
        // /usr/games/tankful gives /usr/games/../share/tankful, shortened to /usr/share/tankful by
        // text alone.
        fs::path beside = fs::path(places.executable).parent_path() / ".." / "share" / "tankful";
        consider(beside.lexically_normal().string(), "beside the program");
        consider((fs::path(places.executable).parent_path() / "content").string(), "a build folder's link");
    }
    consider(places.builtIn, "built in");
    consider(places.fromEnv, "TANKFUL_CONTENT");
    if (r.dir.empty() && places.fromEnv.empty()) r.tried.push_back("TANKFUL_CONTENT is not set");
    return r;
}

std::string MissingContentText(const ContentLookup& lookup) {
    std::string s = "tankful: cannot find the game's content (a folder with a readable ";
    s += kCatalogue;
    s += "); looked in:\n";
    for (const auto& t : lookup.tried) s += "  " + t + "\n";
    s += "Reinstall the game, or set TANKFUL_CONTENT to its content folder.\n";
    return s;
}

}  // namespace app
