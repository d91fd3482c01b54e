// The floor a still screen is measured against: a bare SDL window that presents an unchanging
// 1280 x 720 frame 60 times a second (with --redraw, one whose every pixel is written again each
// frame), nothing else. It takes the game's command line and ignores it, and writes the game's
// TANKFUL_FRAME_LOG, so bench/window_cpu measures it as it measures the game:
//
//     TANKFUL_BINARY=build/still_window bench/window_cpu 0
//     TANKFUL_BINARY=build/still_window GAME_ARGS=--redraw bench/window_cpu 0
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    bool redraw = false;
    for (int i = 1; i < argc; ++i) redraw = redraw || std::strcmp(argv[i], "--redraw") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "still_window: %s\n", SDL_GetError());
        return 2;
    }
    // The window's own pixels, shown as the game's software drawing shows them (no OpenGL).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* win = SDL_CreateWindow("still", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Surface* pixels = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!pixels) {
        std::fprintf(stderr, "still_window: %s\n", SDL_GetError());
        return 2;
    }
    std::FILE* log = nullptr;
    if (const char* path = std::getenv("TANKFUL_FRAME_LOG"); path && *path) log = std::fopen(path, "a");
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long frames = 0;
    double nextLog = 0;
    for (bool running = true; running;) {
        const auto frameStart = Clock::now();
        for (SDL_Event e; SDL_PollEvent(&e);) running = running && e.type != SDL_QUIT;
        if (redraw || frames == 0)
            SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 10, 58, 90 + static_cast<Uint8>(frames % 2)));
        SDL_UpdateWindowSurface(win);
        ++frames;
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        if (log && now >= nextLog) {
            std::fprintf(log, "%.3f %ld\n", now, frames - 1);
            std::fflush(log);
            nextLog += 1.0;
        }
        std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }
    if (log) std::fclose(log);
    SDL_Quit();
    return 0;
}
