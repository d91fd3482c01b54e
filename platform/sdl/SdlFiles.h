#pragma once
// The game's file reader on SDL: content files through SDL_RWops, which read a phone's app
// package (a relative path is an asset there) and the browser's preloaded files as well as the
// desktop's; on a phone the saved store lives in SDL_GetPrefPath's folder.
#include <string>

#include "engine/files.h"

namespace platform {

class SdlFiles : public engine::FileReader {
public:
    engine::FileRead Read(const std::string& path, size_t limit) const override;
    std::string OwnDataFolder() const override;
};

}  // namespace platform
