#pragma once
// PNG files written quickly: screenshots, photos and a tank's thumbnail are written while the
// player waits (leaving the tank, taking a photo), so they are compressed lightly, several times
// faster than SDL_image's writer; the pixels are the same, the file a little larger.
#include <SDL.h>

#include <string>

namespace platform {

// Writes `s` (any format; kept as RGBA) to `path`. False with `error` set when it cannot.
bool SavePng(SDL_Surface* s, const std::string& path, std::string& error);

}  // namespace platform
