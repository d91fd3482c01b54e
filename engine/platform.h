#pragma once
// The seam between the engine and a backend (platform/sdl, platform/headless). The game never
// sees a backend; app/ picks one.
#include <string>

#include "engine/input.h"

namespace engine {

class Runtime;

class Platform {
public:
    virtual ~Platform() = default;
    // Turns pending window, touch, mouse and key events into input state for the next frame.
    // Returns false once the player asked to quit (window closed).
    virtual bool PollEvents(Input& input) = 0;
    // Draws the running scene (world sprites through the main camera, then the UI) and shows it.
    virtual void Render(Runtime& rt) = 0;
    // Draws the running scene at 1280 x 720 and writes it as a PNG. False (with a log line) on
    // failure.
    virtual bool SaveScreenshot(Runtime& rt, const std::string& pngPath) = 0;
    // Opens an address in another app (the browser, the store). False when nothing could.
    virtual bool OpenURL(const std::string& url) = 0;
    virtual bool HasWindow() const = 0;
    // Seconds since some fixed moment, for frame timing.
    virtual double Now() const = 0;
};

}  // namespace engine
