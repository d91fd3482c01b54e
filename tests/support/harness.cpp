#include "tests/support/harness.h"

#include "platform/sdl/TextLayout.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tk_test {

TempDir::TempDir() {
    char tmpl[] = "/tmp/tankful-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options o) : opts_(o) {
    engine::Log::SetQuiet(o.quiet);
    prefs_ = engine::Prefs::Open(dir_.File("prefs.sqlite"));
    clockTicks_ = engine::TickStamp::FromDateTime(o.start);
    MakeRuntime();
}

Harness::~Harness() {
    rt_.reset();
    prefs_.reset();
}

void Harness::MakeRuntime() {
    auto clock = std::make_unique<engine::ManualWallClock>(clockTicks_);
    clock_ = clock.get();
    engine::Runtime::Options ro;
    ro.seed = opts_.seed;
    ro.wallClock = std::move(clock);
    ro.prefs = prefs_.get();
    ro.strict = true;
    rt_ = std::make_unique<engine::Runtime>(std::move(ro));
    // Labels are measured with the game's real fonts, as the platform measures them.
    static platform::TextLayout fonts;
    rt_->SetTextMeter(&fonts);
}

void Harness::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) rt_->Step(dt);
}

void Harness::Seconds(float seconds, float dt) {
    double end = rt_->time.time + seconds - 1e-6;
    while (rt_->time.time < end) rt_->Step(dt);
}

void Harness::Press(engine::Vec2 p) { rt_->input.Press(p); }
void Harness::MoveTo(engine::Vec2 p) { rt_->input.Move(p); }
void Harness::Release() { rt_->input.Release(); }

void Harness::Tap(engine::Vec2 p) {
    Press(p);
    Frames(1);
    Release();
    Frames(1);
}

void Harness::Restart() {
    clockTicks_ = clock_->NowTicks();
    rt_.reset();
    ReopenPrefs();
    MakeRuntime();
}

void Harness::ReopenPrefs() {
    std::string path = prefs_->Path();
    prefs_.reset();
    prefs_ = engine::Prefs::Open(path);
    if (rt_) {
        // The runtime keeps a pointer to the store; a reopen swaps the file under it.
        rt_.reset();
        MakeRuntime();
    }
}

}  // namespace tk_test
