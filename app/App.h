#pragma once
// The program: reads the command line and runs the game, a scripted run or a prefs tool.
//
// Exit status: 0 done; 1 a script failed (unknown command, missing object, failed expectation),
// `prefs get` found no key, or the window could not be opened; 2 a wrong command line, an
// unknown start scene, no content found (app/ContentLookup.h), an unreadable script file, or a
// value that does not read as its type; 3 the saved-state store cannot be opened or written.
#include <ostream>
#include <string>
#include <vector>

namespace app {

int Run(int argc, char** argv);
// The same with the words after the program name and the streams to write to.
int Run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace app
