#include "platform/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/Painter.h"
#include "platform/sdl/PngFile.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/WindowSize.h"

#ifndef TANKFUL_APP_ID
#define TANKFUL_APP_ID "org.tankful.tankful"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {
constexpr int kWidth = static_cast<int>(engine::kRefWidth);
constexpr int kHeight = static_cast<int>(engine::kRefHeight);

int Round(float v) { return std::max(1, static_cast<int>(std::lround(v))); }

#if defined(SDL_VIDEO_DRIVER_X11)
// The X screen's dots per inch: the desktop's own choice (the Xft.dpi resource, which GNOME, KDE
// and xrdb set for a scaled desktop), else the screen's pixels over its size. SDL 2 asks neither
// (it knows only what RandR reports, which is often nothing), so libX11, which SDL loads anyway,
// is asked on a connection of its own, before the window is made at its size.
float X11Dpi() {
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return 0;
    using Open = Display* (*)(const char*);
    using Close = int (*)(Display*);
    using Resources = char* (*)(Display*);
    using ScreenOf = int (*)(Display*);
    using Measure = int (*)(Display*, int);
    auto open = reinterpret_cast<Open>(SDL_LoadFunction(lib, "XOpenDisplay"));
    auto close = reinterpret_cast<Close>(SDL_LoadFunction(lib, "XCloseDisplay"));
    auto resources = reinterpret_cast<Resources>(SDL_LoadFunction(lib, "XResourceManagerString"));
    auto screen = reinterpret_cast<ScreenOf>(SDL_LoadFunction(lib, "XDefaultScreen"));
    auto pixels = reinterpret_cast<Measure>(SDL_LoadFunction(lib, "XDisplayWidth"));
    auto mm = reinterpret_cast<Measure>(SDL_LoadFunction(lib, "XDisplayWidthMM"));
    Display* d = open && close ? open(nullptr) : nullptr;
    float dpi = 0;
    if (d) {
        if (const char* db = resources ? resources(d) : nullptr)
            if (const char* at = std::strstr(db, "Xft.dpi:")) dpi = static_cast<float>(std::atof(at + 8));
        if (!(dpi > 0) && screen && pixels && mm) {
            const int n = screen(d), px = pixels(d, n), w = mm(d, n);
            if (px > 0 && w > 0) dpi = static_cast<float>(px * 25.4 / w);
        }
        close(d);
    }
    SDL_UnloadObject(lib);
    return dpi;
}
#else
float X11Dpi() { return 0; }
#endif

// The default window: the reference at the screen's scale, shrunk (keeping 16:9) where the
// desktop is smaller. Where windows are sized in points (Wayland, macOS: SDL_WINDOW_ALLOW_HIGHDPI
// draws them at the screen's pixels), the scale is the system's business; on X11 a window is
// sized in pixels, so it is grown here by the screen's dots per inch.
[[maybe_unused]] void WindowSize(int& w, int& h) {
    float scale = 1;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "x11") {
        float dpi = 0;
        if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0 || !(dpi > 0)) dpi = X11Dpi();
        scale = ScaleFor(dpi, SDL_getenv("GDK_SCALE"));
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    PixelSize s = DefaultWindowSize(scale, usable.w, usable.h);
    w = s.w;
    h = s.h;
}

// The display a window would open on, for messages: "the display :0", "the Wayland display
// wayland-0", or that none is named.
std::string DisplayName() {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* x = SDL_getenv("DISPLAY");
    if (x && *x) return std::string("the display ") + x;
    if (wayland && *wayland) return std::string("the Wayland display ") + wayland;
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// The icon drawn from the game's art at build time: installed beside the content, or in the
// build folder beside the program.
void SetIcon(SDL_Window* window) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::string name = std::string(TANKFUL_APP_ID) + ".png";
    for (const std::filesystem::path& p :
         {self.parent_path() / ".." / "share" / "icons" / "hicolor" / "128x128" / "apps" / name,
          self.parent_path() / "packaging" / "icons" / "128x128" / name}) {
        if (!std::filesystem::is_regular_file(p, ec)) continue;
        if (SDL_Surface* icon = IMG_Load(p.string().c_str())) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
            return;
        }
    }
    engine::Log::Line("No window icon found beside the program");
}
// SDL's own software renderer, writing straight into the window's pixels (on X11 a shared-memory
// image). Left to itself SDL would hand those pixels to OpenGL as a texture every frame, which on
// a machine without a graphics card is a second software rasterizer doing the same copy again.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (!asked) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r && !asked) {  // a video driver with no window pixels of its own: through a texture then
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return r;
}

// Whether OpenGL here is itself a program (Mesa's llvmpipe or softpipe, or another CPU
// rasterizer): a renderer on it pays for every pixel several times what SDL's software renderer
// pays to copy it. Asked of the renderer just made, whose context is current.
bool DrawsOnTheCpu(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    std::string n(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (n.find(cpu) != std::string::npos) return true;
    return false;
}

#ifdef __EMSCRIPTEN__
// Whether the page draws through WebGL (tools/web/pre.js decides: none at all, or one that costs
// more than the browser's 2D canvas). Without it SDL's software renderer draws the window's
// pixels at the page's own size, which the browser scales to the screen's.
bool PageDrawsWithWebGl() {
    return EM_ASM_INT({ return Module.drawWithWebGL ? (Module.drawWithWebGL() ? 1 : 0) : 1; }) != 0;
}

// The page's safe area (CSS pixels, kept by tools/web/pre.js) in the logical pixels of `screen`.
engine::Insets PageSafeArea(engine::Vec2 screen) {
    float v[5] = {0, 0, 0, 0, 0};
    EM_ASM({
        var s = Module.safeArea ? Module.safeArea() : null;
        var w = Module.canvas ? Module.canvas.clientWidth : 0;
        if (!s || !(w > 0)) return;
        HEAPF32[($0 >> 2) + 0] = s[0]; HEAPF32[($0 >> 2) + 1] = s[1];
        HEAPF32[($0 >> 2) + 2] = s[2]; HEAPF32[($0 >> 2) + 3] = s[3];
        HEAPF32[($0 >> 2) + 4] = w;
    }, v);
    if (!(v[4] > 0)) return {};
    const float k = screen.x / v[4];
    return {v[3] * k, v[0] * k, v[1] * k, v[2] * k};
}
#endif

// A Linux machine with no render node has no graphics card for OpenGL to use.
bool NoGraphicsCard() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
}

// The renderer for the window: the graphics card's where there is one; where there is none,
// SDL's software renderer (see above). A renderer named in SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool choose = !named || !*named;
    if (named && std::string(named) == "software") return CreateSoftwareRenderer(window);
    if (choose && NoGraphicsCard()) {
        if (SDL_Renderer* r = CreateSoftwareRenderer(window)) {
            engine::Log::Line("No graphics card: drawing in software");
            return r;
        }
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r && choose && DrawsOnTheCpu(r)) {
        SDL_DestroyRenderer(r);
        r = CreateSoftwareRenderer(window);
        if (r) {
            engine::Log::Line("OpenGL draws on the processor here: drawing in software");
            return r;
        }
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    }
    return r;
}
}  // namespace

SdlPlatform::SdlPlatform(Mode mode)
    : mode_(mode), pointer_(std::make_unique<PointerInput>()), audio_(std::make_unique<AudioDevice>()) {
    start_ = SDL_GetPerformanceCounter();
    frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(Mode mode, int width, int height, bool fullScreen, std::string* why) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(mode));
    p->fullScreen_ = fullScreen;
    if (width > 0 && height > 0) {
        p->width_ = width;
        p->height_ = height;
    }
    bool ok = mode == Mode::Window ? p->InitWindow() : p->InitOffscreen();
    if (!ok) {
        if (why) *why = p->error_.empty() ? std::string("SDL could not start") : p->error_;
        return nullptr;
    }
    // PNG writing may need its library loaded; SVG needs no initialisation.
    IMG_Init(IMG_INIT_PNG);
    return p;
}

bool SdlPlatform::InitWindow() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // The phone's back key arrives as a key (the game's back) instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The window's class is the desktop entry's name (its StartupWMClass), so docks and task
    // bars group the window under the game's entry and icon. The environment still wins.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", TANKFUL_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", TANKFUL_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Tankful");
    unsigned flags = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(flags) != 0) {
        error_ = std::string("no window can open on ") + DisplayName() + ": " + SDL_GetError() +
                 " (run with --headless where there is no display)";
        engine::Log::Line(std::string("Cannot start SDL video: ") + SDL_GetError() +
                          " (run with --headless where there is no display)");
        return false;
    }
    sdlFlags_ = flags;
    // The sound device is looked for meanwhile (on a thread of its own; after SDL itself is up).
    audio_->Start();
    // Without a display SDL quietly falls back to a driver that shows nothing; a game that
    // runs unseen helps nobody, unless that driver was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error_ = "no display found: " + DisplayName() + " (run with --headless, or under xvfb-run)";
        engine::Log::Line("Cannot open the window: no display found (run with --headless, or under xvfb-run)");
        return false;
    }
    unsigned windowFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
    if (!PageDrawsWithWebGl()) {
        // The 2D canvas at the page's CSS size: software pixels at the screen's full density
        // would cost several times as much for a picture the eye barely tells apart.
        windowFlags &= ~SDL_WINDOW_ALLOW_HIGHDPI;
        if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER)) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        engine::Log::Line("The page draws on its 2D canvas");
    }
#endif
    int w, h;
    WindowSize(w, h);
    if (width_ > 0) w = width_, h = height_;
    // Made at its size for the screen it is on, so no resize follows its first frames.
    window_ = SDL_CreateWindow("Tankful", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               windowFlags | (fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!window_) {
        error_ = "no window can open on " + DisplayName() + ": " + SDL_GetError();
        engine::Log::Line(std::string("Cannot open the window: ") + SDL_GetError());
        return false;
    }
    SetIcon(window_);
    SDL_SetWindowMinimumSize(window_, 320, 180);
    renderer_ = CreateRenderer(window_);
    if (!renderer_) {
        engine::Log::Line(std::string("No accelerated renderer (") + SDL_GetError() + "): drawing in software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error_ = std::string("nothing can draw in a window on ") + DisplayName() + ": " + SDL_GetError();
        engine::Log::Line(std::string("Cannot draw in the window: ") + SDL_GetError());
        return false;
    }
    // Mouse coordinates in logical pixels come from the logical size; it fills the window.
    FollowWindowSize();
    painter_ = std::make_unique<Painter>(renderer_);
    SDL_StopTextInput();  // until an input field takes the focus (see Render)
    typing_ = false;
    return true;
}

bool SdlPlatform::InitOffscreen() {
    // Only the timer: no display is needed, and without SDL's event subsystem no signal
    // handler is installed, so Ctrl-C still stops a headless run.
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        error_ = SDL_GetError();
        engine::Log::Line(std::string("Cannot start SDL: ") + SDL_GetError());
        return false;
    }
    sdlFlags_ = SDL_INIT_TIMER;
    if (!DrawOffscreenReady()) return false;
    return true;
}

void SdlPlatform::PixelSize(int& w, int& h) const {
    w = width_ > 0 ? width_ : kWidth;
    h = height_ > 0 ? height_ : kHeight;
    int ow = 0, oh = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0) w = ow, h = oh;
}

engine::Vec2 SdlPlatform::ScreenSize() const {
    if (mode_ == Mode::Window && logicalW_ > 0) return {static_cast<float>(logicalW_), static_cast<float>(logicalH_)};
    int w, h;
    PixelSize(w, h);
    engine::Vec2 fit = engine::ScreenFit(static_cast<float>(w), static_cast<float>(h));
    return {static_cast<float>(Round(fit.x)), static_cast<float>(Round(fit.y))};
}

void SdlPlatform::FollowWindowSize() {
    if (!renderer_) return;
    int w, h;
    PixelSize(w, h);
    engine::Vec2 fit = engine::ScreenFit(static_cast<float>(w), static_cast<float>(h));
    int lw = Round(fit.x), lh = Round(fit.y);
    if (lw == logicalW_ && lh == logicalH_) return;
    logicalW_ = lw;
    logicalH_ = lh;
    SDL_RenderSetLogicalSize(renderer_, lw, lh);
}

bool SdlPlatform::DrawOffscreenReady() {
    // The picture has the screen's pixel size (a window's may change), in its logical size.
    int w, h;
    PixelSize(w, h);
    if (shotPainter_ && w == shotW_ && h == shotH_) return true;
    shotPainter_.reset();
    if (shotRenderer_) SDL_DestroyRenderer(shotRenderer_);
    if (shotSurface_) SDL_FreeSurface(shotSurface_);
    shotRenderer_ = nullptr;
    shotSurface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shotSurface_) shotRenderer_ = SDL_CreateSoftwareRenderer(shotSurface_);
    if (!shotRenderer_) {
        engine::Log::Line(std::string("Cannot make the offscreen picture: ") + SDL_GetError());
        return false;
    }
    shotW_ = w;
    shotH_ = h;
    engine::Vec2 fit = engine::ScreenFit(static_cast<float>(w), static_cast<float>(h));
    SDL_RenderSetLogicalSize(shotRenderer_, Round(fit.x), Round(fit.y));
    shotPainter_ = std::make_unique<Painter>(shotRenderer_);
    shotPainter_->DrawsInto(shotSurface_);
    return true;
}

SdlPlatform::~SdlPlatform() {
    if (metered_ && engine::Runtime::Current() == metered_) metered_->SetTextMeter(nullptr);
    audio_.reset();  // the audio thread stops before anything else goes
    painter_.reset();
    shotPainter_.reset();
    if (shotRenderer_) SDL_DestroyRenderer(shotRenderer_);
    if (shotSurface_) SDL_FreeSurface(shotSurface_);
    pointer_.reset();  // its game controllers close while SDL is still up
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlFlags_) SDL_QuitSubSystem(sdlFlags_);
}

bool SdlPlatform::PollEvents(engine::Input& input) {
    if (mode_ == Mode::Offscreen) {
        input.screen = ScreenSize();
        return true;
    }
    audio_->Poll();  // a sound device being opened plays from the frame it is ready
    audio_->Watch(Now());  // and one plugged in later is found
    FollowWindowSize();
    input.screen = ScreenSize();
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_RENDER_DEVICE_RESET) {
            // The driver dropped every texture; the painter makes them again as they are drawn.
            painter_ = std::make_unique<Painter>(renderer_);
            continue;
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND && onEnterBackground) onEnterBackground();
        if (e.type == SDL_APP_LOWMEMORY) {
            engine::Log::Line("The system is short of memory: the drawn pictures are let go");
            painter_ = std::make_unique<Painter>(renderer_);
            continue;
        }
        if (e.type == SDL_RENDER_TARGETS_RESET) {
            if (painter_) painter_->TargetsLost();
            continue;
        }
        // The window's pixels may be new (a software window keeps what it drew between frames).
        if (e.type == SDL_WINDOWEVENT && painter_ &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
             e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED))
            painter_->TargetsLost();
        if (!pointer_->Handle(e, input)) running = false;
    }
    // A resized window is followed at once, so this frame's touches map onto the new shape.
    FollowWindowSize();
    input.screen = ScreenSize();
#ifdef __EMSCRIPTEN__
    input.safe = PageSafeArea(input.screen);
#endif
    return running;
}

void SdlPlatform::PressBack() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    e.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&e);
}

void SdlPlatform::Render(engine::Runtime& rt) {
    Meter(rt);
    if (mode_ == Mode::Offscreen) {
        // Nothing is drawn, but the pictures a later screenshot needs can be on their way (it
        // starts after the first frame drawn; a screenshot that comes first rasterizes as ever).
        if (shotPainter_) shotPainter_->Warm(rt);
        return;
    }
    if (!painter_) return;
    // Typing is on only while a field has the focus, so a phone shows its keyboard only then.
    // A field typed into by the game's own keyboard takes a physical keyboard but never calls
    // up the device's on-screen one.
    const engine::InputField* field = rt.events().focusedField();
    bool typing = field && (field->systemKeyboard || !SDL_HasScreenKeyboardSupport());
    if (typing != typing_) {
        typing ? SDL_StartTextInput() : SDL_StopTextInput();
        typing_ = typing;
    }
    // A frame just like the one on the screen is neither drawn nor shown again.
    if (!painter_->Unchanged(rt)) {
        painter_->Draw(rt);
        if (!painter_->drewParts()) {
            SDL_RenderPresent(renderer_);
            ++presented_;
        } else if (const std::vector<SDL_Rect>& parts = painter_->drawnParts(); !parts.empty()) {
            // Drawn by tiles onto the window's own pixels: only those go to the screen.
            SDL_RenderFlush(renderer_);
            SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
            ++presented_;
        }
    }
    painter_->Warm(rt);  // after the frame is shown, so it never delays one
}

void SdlPlatform::Meter(engine::Runtime& rt) {
    // Labels are fitted with the fonts they are drawn in, by game code and painter alike.
    if (!measure_) measure_ = std::make_unique<TextLayout>();
    rt.SetTextMeter(measure_.get());
    metered_ = &rt;
}

SDL_Surface* SdlPlatform::DrawOffscreen(engine::Runtime& rt) {
    Meter(rt);
    if (!DrawOffscreenReady()) return nullptr;
    shotPainter_->Draw(rt);
    return shotSurface_;
}

namespace {

// Writes beside the target, then renames, so a reader never sees half a file. Missing folders
// are made.
bool WritePng(SDL_Surface* s, const std::string& pngPath, const char* what) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(pngPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = pngPath + ".tmp";
    std::string why;
    if (!SavePng(s, tmp, why)) {
        engine::Log::Line(std::string("Cannot save ") + what + " " + pngPath + ": " + why);
        std::remove(tmp.c_str());
        return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        engine::Log::Line(std::string("Cannot save ") + what + " " + pngPath + ": " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string SdlPlatform::RendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "";
    return info.name;
}

bool SdlPlatform::SaveScreenshot(engine::Runtime& rt, const std::string& pngPath) {
    SDL_Surface* s = DrawOffscreen(rt);
    if (!s) {
        engine::Log::Line("Cannot save screenshot " + pngPath + ": nothing to draw with");
        return false;
    }
    return WritePng(s, pngPath, "screenshot");
}

SDL_Surface* SdlPlatform::DrawWorldPicture(engine::Runtime& rt) {
    if (!DrawOffscreenReady()) return nullptr;
    // A window drawn in software draws the same pixels as the offscreen painter, and has every
    // picture made already: it draws the world onto its own pixels (shown only when the next
    // frame, drawn over them, is presented) and hands them over, when its view covers the whole
    // screen.
    SDL_RendererInfo info;
    if (mode_ == Mode::Window && painter_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) && !SDL_GetRenderTarget(renderer_)) {
        SDL_Rect view;
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(renderer_, &view);
        SDL_RenderGetScale(renderer_, &sx, &sy);
        if (view.x == 0 && view.y == 0 && std::lround(view.w * sx) == shotW_ && std::lround(view.h * sy) == shotH_) {
            painter_->DrawWorldOnly(rt);
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shotSurface_->pixels,
                                     shotSurface_->pitch) == 0)
                return shotSurface_;
        }
    }
    shotPainter_->DrawWorldOnly(rt);
    return shotSurface_;
}

bool SdlPlatform::SaveWorldPicture(engine::Runtime& rt, const std::string& pngPath, int width, int height) {
    SDL_Surface* full = width >= 0 && height >= 0 && (width > 0) == (height > 0) ? DrawWorldPicture(rt) : nullptr;
    if (full && width == 0 && height == 0) {
        // A photo: the screen's own pixel size, nothing cut or scaled.
        return WritePng(full, pngPath, "photo");
    }
    if (!full) {
        engine::Log::Line("Cannot save picture " + pngPath + ": nothing to draw with");
        return false;
    }
    // The middle of the frame at the asked aspect.
    SDL_Rect src{0, 0, full->w, full->h};
    if (static_cast<long>(full->w) * height > static_cast<long>(full->h) * width) {
        src.w = static_cast<int>(static_cast<long>(full->h) * width / height);
        src.x = (full->w - src.w) / 2;
    } else {
        src.h = static_cast<int>(static_cast<long>(full->w) * height / width);
        src.y = (full->h - src.h) / 2;
    }
    // Halved step by step (each a plain average of four pixels), then the last stretch, so a
    // small picture keeps fine lines instead of aliasing them.
    SDL_Surface* from = full;
    SDL_Surface* out = nullptr;
    bool ok = true;
    for (;;) {
        int w = std::max(width, src.w / 2), h = std::max(height, src.h / 2);
        if (src.w < 2 * width || src.h < 2 * height) w = width, h = height;
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, full->format->format);
        SDL_Rect dst{0, 0, w, h};
        ok = out && (SDL_SoftStretchLinear(from, &src, out, &dst) == 0 || SDL_BlitScaled(from, &src, out, &dst) == 0);
        if (from != full) SDL_FreeSurface(from);
        if (!ok || (w == width && h == height)) break;
        from = out;
        src = dst;
    }
    if (ok) ok = WritePng(out, pngPath, "picture");
    else engine::Log::Line("Cannot save picture " + pngPath + ": " + SDL_GetError());
    if (out) SDL_FreeSurface(out);
    return ok;
}

bool SdlPlatform::OpenURL(const std::string& url) {
    lastURL_ = url;
    if (mode_ == Mode::Offscreen) {
        engine::Log::Line("Open URL (not launched in a headless run): " + url);
        return true;
    }
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::Log::Line("Cannot open " + url + ": " + SDL_GetError());
#else
    engine::Log::Line("Cannot open " + url + ": this SDL cannot open addresses");
#endif
    return false;
}

bool SdlPlatform::HasWindow() const { return window_ != nullptr; }

bool SdlPlatform::SetFullScreen(bool on) {
    if (!window_) return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Line(std::string("Cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    if (painter_) painter_->TargetsLost();
    FollowWindowSize();
    return true;
}

bool SdlPlatform::IsFullScreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

double SdlPlatform::Now() const { return (SDL_GetPerformanceCounter() - start_) / frequency_; }

bool SdlPlatform::AttachAudio(engine::AudioMixer& mixer) {
    if (mode_ == Mode::Offscreen) {
        mixer.deviceOpen = false;
        AudioDevice::TellSilent();
        return false;
    }
    return audio_->Open(mixer);
}

void SdlPlatform::DetachAudio() { audio_->Close(); }

}  // namespace platform

namespace platform {
long long SdlPlatform::hiddenPixels() const { return painter_ ? painter_->hiddenPixels() : 0; }
}  // namespace platform
