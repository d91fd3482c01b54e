/*
 * Forks, sends the child's output to `.stdout` and `.stderr` in the work folder, waits for it to
 * end and reads both files back. With files instead of pipes, a child that prints a lot cannot
 * stall on a full pipe while the parent waits. Each run truncates both files, so two runs must not
 * share a folder at the same time.
 */
#include "tests/app/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tk_test {

ProcessResult RunTankful(const std::vector<std::string>& args, const std::string& workDir) {
    return RunProgram(TANKFUL_BINARY, args, workDir);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    const std::string outFile = workDir + "/.stdout", errFile = workDir + "/.stderr";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int o = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The output files are opened before chdir, as a relative workDir would name another place
        // afterwards.
        if (o < 0 || e < 0 || chdir(workDir.c_str()) != 0) _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        setenv("XDG_DATA_HOME", workDir.c_str(), 1);
        setenv("XDG_STATE_HOME", workDir.c_str(), 1);  // the game's log file, never the player's
        std::vector<char*> argv;
        std::string bin = program;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        // argv points into `copy`, which must stay unchanged until execvp.
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(bin.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ProcessResult r;
    // A child killed by a signal gives -1; one that could not start gives 127.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = ReadFileText(outFile);
    r.err = ReadFileText(errFile);
    return r;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace tk_test
