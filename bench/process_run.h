#pragma once
// Running the game as a whole process from a benchmark: where its binary is, and a spawn that
// waits for it with its output thrown away.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench_run {

// The folder this benchmark program was built in.
inline std::filesystem::path BuildFolder() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

// TANKFUL_BINARY, else the tankful built beside this program.
inline std::string GameBinary() {
    if (const char* env = std::getenv("TANKFUL_BINARY"); env && *env) return env;
    return BuildFolder() / "tankful";
}

// Runs a program to its end, its output thrown away: its exit status, or -1 when it could not
// be started or did not exit.
inline int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) < 0 || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

}  // namespace bench_run
