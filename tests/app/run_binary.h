#pragma once
// Runs the built `tankful` (TANKFUL_BINARY), or another program, as a child process with its output caught, the way a
// player or a CI script runs it.
#include <string>
#include <vector>

namespace tk_test {

struct ProcessResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out, err;
};

// Runs the binary with these arguments (no shell), in `workDir` when given, with XDG_DATA_HOME
// and XDG_STATE_HOME pointed at `workDir` so that no run touches the player's own store or log.
ProcessResult RunTankful(const std::vector<std::string>& args, const std::string& workDir);
// The same for any program (a path, or a name looked up on PATH).
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir);

// Writes a text file (for scripts).
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFileText(const std::string& path);

}  // namespace tk_test
