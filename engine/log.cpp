/*
 * Passes each diagnostic line to the live captures, the open log file and standard error, in that
 * order. Writing, switching files, changing flags and linking captures all take one mutex, so
 * lines from different threads do not mix. Captures form a linked stack through `outer_`, with
 * `gTop` the innermost.
 */
#include "engine/log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace engine {
namespace {
std::mutex gMutex;
Log::Capture* gTop = nullptr;
bool gQuiet = false;
std::FILE* gFile = nullptr;
bool gVerbose = false;
size_t gWritten = 0;
constexpr size_t kFileLimit = 512 * 1024;

}  // namespace

void Log::Write(std::string_view text, bool warning) {
    std::lock_guard lock(gMutex);
    // Walks outwards from the innermost capture, so nested captures each get their own copy, even
    // when quiet.
    for (Capture* c = gTop; c; c = c->outer_) c->lines_.emplace_back(text);
    if (gFile && gWritten < kFileLimit) {
        std::fwrite(text.data(), 1, text.size(), gFile);
        std::fputc('\n', gFile);
        std::fflush(gFile);
        // The extra one is the newline. The line that crosses the limit is still written whole,
        // and the notice follows once, because later lines fail the check above.
        gWritten += text.size() + 1;
        if (gWritten >= kFileLimit) std::fputs("(the log stops here: it has grown too long)\n", gFile);
    }
    // Quiet silences warnings too; without an open file, plain lines also come here.
    if (!gQuiet && (!gFile || gVerbose || warning)) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void Log::Line(std::string_view text) { Write(text, false); }
void Log::Warning(std::string_view text) { Write(text, true); }

bool Log::OpenFile(const std::string& path, int keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // The earlier runs move one place along; the oldest goes.
    for (int i = keep - 1; i >= 1; --i) {
        // Counts down so each name is vacated before it is filled: with keep 5, path.3 becomes
        // path.4 first and path becomes path.1 last.
        const std::string from = i == 1 ? path : path + "." + std::to_string(i - 1);
        const std::string to = path + "." + std::to_string(i);
        if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = f;
    gWritten = 0;
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(gMutex);
    if (gFile) std::fclose(gFile);
    gFile = nullptr;
}

void Log::SetVerbose(bool verbose) {
    std::lock_guard lock(gMutex);
    gVerbose = verbose;
}

void Log::SetQuiet(bool quiet) {
    std::lock_guard lock(gMutex);
    gQuiet = quiet;
}

Log::Capture::Capture() {
    std::lock_guard lock(gMutex);
    outer_ = gTop;
    gTop = this;
}

Log::Capture::~Capture() {
    std::lock_guard lock(gMutex);
    // Captures are scoped, so this one is the top.
    gTop = outer_;
}

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Capture::Count(std::string_view text) const {
    int n = 0;
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
