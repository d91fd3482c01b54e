#pragma once
// The command line's one description: every command, option, exit status and folder, with the
// words that explain them. `tankful --help` prints it as text and the build turns the same
// tables into the man page tankful(6) (tools/make_manpage.cpp), so the two never drift; the
// parser refuses an option these tables do not name.
#include <string>
#include <vector>

namespace app {

struct UsageCommand {
    std::string synopsis;  // "tankful prefs get KEY [--prefs FILE]" (options in [brackets])
    std::string text;      // what it does, one sentence or two
};

struct UsageOption {
    std::string name;   // "--prefs"; "-h, --help" for one with two spellings
    std::string value;  // "FILE", or "" for a flag
    std::string text;
};

struct UsageItem {
    std::string name;  // an exit status ("0"), a folder ("$XDG_DATA_HOME/Tankful/") or a variable
    std::string text;
};

struct Usage {
    std::string summary;  // the one line after the name: "a cosy virtual aquarium"
    std::vector<std::string> description;  // paragraphs
    std::vector<UsageCommand> commands;
    std::vector<UsageOption> options;
    std::vector<UsageItem> exitStatus, files, environment;
};

const Usage& CommandLine();

// Whether `word` is an option the tables name ("--prefs", "-h").
bool IsKnownOption(const std::string& word);

// The program's version ("0.1.0"), and "tankful 0.1.0" with the licence for --version.
const char* Version();
std::string VersionText();

// The commands' synopses under "Usage:" (printed after a wrong command line).
std::string SynopsisText();
// --help: the synopses, the options, the exit statuses, the folders and the variables.
std::string UsageText();
// The man page in roff, section 6; `date` is the release's ("2027-01-02").
std::string ManPage(const std::string& date);

}  // namespace app
