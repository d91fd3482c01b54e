#pragma once
// Named points in the saving code where a crash would be most harmful (between two writes that
// belong together, between moving a file and copying another). Crash tests install a hook in a
// forked child that kills the process at one of them; in the game the hook is empty and a point
// costs one test of a pointer.
#include <string_view>

namespace engine {

inline void (*crashPointHook)(std::string_view point) = nullptr;

inline void CrashPoint(std::string_view point) {
    if (crashPointHook) crashPointHook(point);
}

}  // namespace engine
