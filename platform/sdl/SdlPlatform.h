#pragma once
// The SDL2 backend: a landscape window whose logical 1280 x 720 view is letterboxed into any
// window or phone screen, touch and mouse input, drawing of the render model and the UI, the
// sound card, and opening addresses in other apps. An offscreen twin (no window, no sound)
// serves `--headless` runs, drawing only when a screenshot is asked for.
//
// Typical wiring:
//     auto platform = platform::SdlPlatform::Create(SdlPlatform::Mode::Window);
//     if (!platform) return 1;                 // the reason is logged
//     platform->AttachAudio(rt.audio());       // before the first frame
//     while (platform->PollEvents(rt.input)) { rt.Step(dt); platform->Render(rt); }
//     platform->DetachAudio();                 // before the runtime goes
#include <functional>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "platform/sdl/TextLayout.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

class Painter;
class PointerInput;
class AudioDevice;

class SdlPlatform : public engine::Platform {
public:
    enum class Mode {
        Window,     // a real window (title "Tankful", 1280 x 720, resizable, high-DPI aware)
        Offscreen,  // no window, no events, no sound: a 1280 x 720 software surface
    };

    // nullptr (with a log line saying why) when SDL cannot start or no window can be made,
    // also where there is no display at all (SDL would otherwise run an invisible window).
    // `width` x `height` (pixels, both above 0) replace the 1280 x 720 of the window or of the
    // offscreen surface. Any shape is filled: the logical screen is the 1280 x 720 reference
    // grown on one side to the shape (engine::ScreenFit), so there are no bars.
    // `fullScreen`: the window opens full screen on the desktop (F11 and Alt+Enter switch it).
    // `why`, when given, is set to the reason on failure (naming the display for a window).
    static std::unique_ptr<SdlPlatform> Create(Mode mode, int width = 0, int height = 0, bool fullScreen = false,
                                               std::string* why = nullptr);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Window: turns pending events into input; false once the player closed the window (or the
    // system asked to quit). Offscreen: always true, the input left as the caller filled it.
    // Both: input.screen is the screen's logical size (it follows a resized window).
    // A phone's word that the app goes to the background calls `onEnterBackground` from here,
    // before the app may be stopped; a word that memory is short drops the drawn pictures,
    // which are made again as they are drawn.
    bool PollEvents(engine::Input& input) override;
    std::function<void()> onEnterBackground;
    // Window: draws the frame and shows it (paced by vsync when the driver offers it).
    // Offscreen: nothing, so long scripted waits stay fast; see DrawOffscreen.
    void Render(engine::Runtime& rt) override;
    // Draws the frame at the screen's size (the offscreen size, or the window's) and writes it as a PNG (written beside the target, then
    // renamed, so a reader never sees half a file). Missing folders are made. False with a log
    // line on failure.
    bool SaveScreenshot(engine::Runtime& rt, const std::string& pngPath) override;
    // Draws the world of the running scene without any UI, cut to the aspect of width x height
    // about its middle and scaled to that size, and writes it as a PNG the same way. Width and
    // height 0: a photo at the screen's own pixel size (the window's, or the offscreen surface's).
    bool SaveWorldPicture(engine::Runtime& rt, const std::string& pngPath, int width, int height);
    // Window: the system's handler for the address (browser, store); false when none took it.
    // Offscreen: nothing is launched from a headless run; the address is logged and kept in
    // lastURL(), and the call reports success.
    bool OpenURL(const std::string& url) override;
    bool HasWindow() const override;
    // Full screen on the desktop, or back to a window; false offscreen or when SDL refuses.
    bool SetFullScreen(bool on);
    bool IsFullScreen() const;
    double Now() const override;
    // The window's renderer as SDL names it ("opengl", "software", ...); empty offscreen.
    std::string RendererName() const;

    // Feeds the sound card from `mixer` (44100 Hz stereo float). The device is opened off the
    // game's thread: until it is known the mixer's devicePending is set, and a later frame's
    // PollEvents sets its deviceOpen (true is returned while it is on its way). Calling again
    // with another mixer (a fresh runtime) switches to it. Without a device, and always in
    // Offscreen mode, the game runs silently: false and one log line
    // "No audio device: the game runs silently".
    // Careful: call DetachAudio (or destroy the platform) before the mixer's runtime is
    // destroyed; the audio thread reads the mixer until then.
    bool AttachAudio(engine::AudioMixer& mixer);
    void DetachAudio();

    // Draws the frame into the offscreen surface (what SaveScreenshot writes) and returns it.
    // For benchmarks and tests; works in both modes.
    SDL_Surface* DrawOffscreen(engine::Runtime& rt);
    // The screen in logical pixels (engine::ScreenFit of the pixel size).
    engine::Vec2 ScreenSize() const;

    Mode mode() const { return mode_; }
    const std::string& lastURL() const { return lastURL_; }
    // The phone's back key as the next frame sees it (the browser's back gesture sends it).
    void PressBack();
    // Frames the window has drawn and shown (a frame just like the one on the screen is not).
    long long presentedFrames() const { return presented_; }
    // Target pixels the window's painter left out so far because later pictures covered them.
    long long hiddenPixels() const;

private:
    explicit SdlPlatform(Mode mode);
    void Meter(engine::Runtime& rt);  // the runtime measures labels with this platform's fonts
    std::unique_ptr<TextLayout> measure_;
    engine::Runtime* metered_ = nullptr;
    bool InitWindow();
    bool InitOffscreen();
    bool DrawOffscreenReady();  // makes the offscreen surface and its painter on first use
    // The world without the UI in the offscreen surface (nullptr when it cannot be drawn).
    SDL_Surface* DrawWorldPicture(engine::Runtime& rt);
    void FollowWindowSize();    // the logical size for the window's present pixel size
    void PixelSize(int& w, int& h) const;  // of the window's drawing, or of the offscreen surface

    Mode mode_;
    unsigned sdlFlags_ = 0;        // subsystems this platform started (SDL counts them)
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;            // the window's
    std::unique_ptr<Painter> painter_;            // draws with renderer_
    SDL_Surface* shotSurface_ = nullptr;          // offscreen target, made on first use in Window mode
    SDL_Renderer* shotRenderer_ = nullptr;
    std::unique_ptr<Painter> shotPainter_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<AudioDevice> audio_;
    std::string lastURL_;
    int width_ = 0, height_ = 0;                  // asked for; 0: the reference
    int logicalW_ = 0, logicalH_ = 0;             // the renderer's logical size in force
    int shotW_ = 0, shotH_ = 0;                   // the offscreen surface's pixel size
    bool typing_ = false;                         // SDL text input started
    long long presented_ = 0;
    bool fullScreen_ = false;                     // asked for at start
    std::string error_;                           // why Init failed
    unsigned long long start_ = 0;
    double frequency_ = 1;
};

}  // namespace platform
