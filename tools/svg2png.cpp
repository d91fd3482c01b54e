// Rasterizes one SVG file to PNG with the same loader the game uses (SDL2_image), so that art
// can be checked exactly as the game will draw it:  svg2png IN.svg OUT.png [WIDTH HEIGHT]
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: svg2png IN.svg OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    int w = argc > 4 ? std::atoi(argv[3]) : 0;
    int h = argc > 4 ? std::atoi(argv[4]) : 0;
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) { std::fprintf(stderr, "cannot open %s\n", argv[1]); return 1; }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) { std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError()); return 1; }
    if (IMG_SavePNG(s, argv[2]) != 0) { std::fprintf(stderr, "cannot write %s\n", argv[2]); return 1; }
    std::printf("%s: %dx%d\n", argv[2], s->w, s->h);
    SDL_FreeSurface(s);
    return 0;
}
