#include "platform/sdl/SdlFiles.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

engine::FileRead SdlFiles::Read(const std::string& path, size_t limit) const {
    engine::FileRead r;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return r;
    // Never more than the limit and one byte, whatever size the stream claims; the buffer grows
    // with what is read, never to the limit at once.
    char chunk[64 * 1024];
    SDL_ClearError();  // a read that fails (a folder) says so only there
    while (r.bytes.size() <= limit) {
        const size_t n = SDL_RWread(rw, chunk, 1, std::min(sizeof chunk, limit + 1 - r.bytes.size()));
        if (n == 0) break;
        r.bytes.append(chunk, n);
    }
    const size_t got = r.bytes.size();
    const bool failed = got == 0 && *SDL_GetError() != '\0';
    SDL_RWclose(rw);
    if (failed) return engine::FileRead{};
    r.status = engine::FileRead::Status::Read;
    if (got > limit) r.bytes.resize(limit), r.status = engine::FileRead::Status::TooLarge;
    return r;
}

std::string SdlFiles::OwnDataFolder() const {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    // The app's own writable folder (made by SDL); the desktop keeps the XDG rules.
    if (char* dir = SDL_GetPrefPath("", "Tankful")) {
        std::string out(dir);
        SDL_free(dir);
        while (!out.empty() && out.back() == '/') out.pop_back();
        return out;
    }
#endif
    return "";
}

}  // namespace platform
