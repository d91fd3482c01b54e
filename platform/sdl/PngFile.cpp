/*
 * Writes a surface as a PNG, through SDL_image in the browser build and through libpng elsewhere.
 * There SavePng brings the pixels to ARGB8888, opens the file and calls Write; a libpng failure
 * goes through OnError, which keeps the message and jumps back into Write. SavePng still closes
 * the file and frees its own copy, but a partial file can stay at the path.
 */
#include "platform/sdl/PngFile.h"

#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#else
#include <png.h>
#endif

#include <csetjmp>
#include <cstdio>

#include "platform/sdl/SurfaceOps.h"

namespace platform {

#ifdef __EMSCRIPTEN__

bool SavePng(SDL_Surface* s, const std::string& path, std::string& error) {
    if (IMG_SavePNG(s, path.c_str()) == 0) return true;
    error = IMG_GetError();
    return false;
}

#else

namespace {

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error && error->empty()) *error = message;
    // A libpng error handler must not return, so this jumps to the setjmp in Write, which then
    // returns false.
    png_longjmp(png, 1);
}

// Left empty because libpng would otherwise print its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump back here: nothing with a destructor lives in this frame.
bool Write(const SDL_Surface* argb, std::FILE* f, std::string* error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 on the first pass and 1 after OnError's jump, so this one clean-up serves
    // both a missing info and a later libpng failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(argb->w), static_cast<png_uint_32>(argb->h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // One filter and light compression: about three times faster than the defaults' search.
    png_set_compression_level(png, 2);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info(png, info);
    png_set_bgr(png);  // ARGB8888 in memory is B, G, R, A
    for (int y = 0; y < argb->h; ++y)
        png_write_row(png, static_cast<png_const_bytep>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool SavePng(SDL_Surface* s, const std::string& path, std::string& error) {
    error.clear();
    if (!s || s->w <= 0 || s->h <= 0) {
        error = "nothing to write";
        return false;
    }
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : ToArgb(SDL_DuplicateSurface(s));
    if (!argb) {
        error = SDL_GetError();
        return false;
    }
    bool ok = false;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
        ok = Write(argb, f, &error);
        if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
        // fclose comes first so the file is closed even after a failed Write; it can also be the
        // call that reports a full disk.
        ok = std::fclose(f) == 0 && ok;
        if (!ok && error.empty()) error = "cannot write " + path;
    } else {
        error = "cannot open " + path + " for writing";
    }
    if (argb != s) SDL_FreeSurface(argb);
    return ok;
}

#endif

}  // namespace platform
