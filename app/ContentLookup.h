#pragma once
// Where the game's content (data and art) is found, so that the same binary runs from its build
// folder, from an install prefix and from a Debian package.
//
// The places, in order: `../share/tankful` beside the running program (an installed game, in
// bin/ or games/), `content` beside it (a build folder's link to its source tree), a fixed place
// built in (only the browser build's packed files), then TANKFUL_CONTENT when set. No path of
// the machine that built it is built into the program, so a copy moved elsewhere finds only what
// is beside it.
// The first that holds a readable catalogue ("fishes.json") wins. When none does, the game says
// which places it tried and stops with exit status 2.
#include <string>
#include <vector>

namespace app {

struct ContentPlaces {
    std::string executable;  // the running program's own path; empty when unknown
    std::string builtIn;     // TANKFUL_CONTENT_DIR where the build fixes one (the browser's); else empty
    std::string fromEnv;     // TANKFUL_CONTENT; empty when unset
};

struct ContentLookup {
    std::string dir;                 // the chosen folder; empty when none holds the catalogue
    std::vector<std::string> tried;  // every place looked at, each with where it came from
};

// The places for this process: /proc/self/exe, the built-in place and the environment.
ContentPlaces ThisProgramsPlaces();
ContentLookup FindContent(const ContentPlaces& places);
// The message for a lookup that found nothing (several lines, ending in a newline).
std::string MissingContentText(const ContentLookup& lookup);

}  // namespace app
