/*
 * Sends diagnostic lines to standard error and to a stack of live captures, linked through outer_
 * from the newest outwards, with one mutex guarding the stack, the quiet flag and the output.
 */
#include "engine/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex gMutex;
Log::Capture* gTop = nullptr;
bool gQuiet = false;
}  // namespace

void Log::Line(std::string_view text) {
    std::lock_guard lock(gMutex);
    for (Capture* c = gTop; c; c = c->outer_) c->lines_.emplace_back(text);
    if (!gQuiet) {
        // A string_view need not end in a zero byte, so the length is passed explicitly.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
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
    // Counts lines, not occurrences: a line holding the text twice adds one.
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
