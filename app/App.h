#pragma once
// The program: reads the command line and runs the game, a scripted run or a prefs tool.
//
// Exit status: 0 done; 1 a script failed (unknown command, missing object, failed expectation),
// `prefs get` found no key, or the window could not be opened; 2 a wrong command line, an
// unknown start scene, no content found (app/ContentLookup.h), an unreadable script file, or a
// value that does not read as its type; 3 the saved-state store cannot be opened or written.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Prefs;
class Runtime;
class StoreLock;
}  // namespace engine
namespace platform {
class SdlPlatform;
}  // namespace platform

namespace app {

int Run(int argc, char** argv);
// The same with the words after the program name and the streams to write to.
int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// One frame of a player's game (events, step, draw) with real frame times since `last`; false once
// the window closed or the game quit.
bool WindowFrame(engine::Runtime& rt, platform::SdlPlatform& p, double& last);
// Hands the window's full-screen switch to the game (Runtime::setFullScreen); F11 and Alt+Enter
// reach it through WindowFrame. Nothing for a platform without a window.
void ConnectWindow(engine::Runtime& rt, platform::SdlPlatform& p);

#ifdef __EMSCRIPTEN__
// The browser calls the frames (see WebLoop.cpp): the game's objects move to the heap, since main
// returns to the page while the game goes on.
void StartBrowserLoop(std::unique_ptr<engine::StoreLock> lock, std::unique_ptr<engine::Prefs> prefs,
                      std::unique_ptr<engine::Runtime> rt, std::unique_ptr<platform::SdlPlatform> platform);
// The store's lock is the page's (one tab at a time), not a lock file.
void UseThePagesStoreLock();
// The page's languages (navigator.languages) as the LANGUAGE list the game reads.
void TakeThePagesLanguages();
// Plays the page's journal of recent changes (those IndexedDB may not hold yet) over the store
// just opened, as one transaction; returns how many keys it set or deleted.
size_t ReplayPageJournal(engine::Prefs& prefs);
#endif

}  // namespace app
