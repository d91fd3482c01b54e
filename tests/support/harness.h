#pragma once
// Headless test harness: a runtime with a test wall clock, a real SQLite store in a fresh
// temporary folder, captured log lines, and helpers to step frames and feed the pointer.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

namespace tk_test {

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs check() with the rights of an ordinary user, so that file permissions apply: directly when
// the tests already run as one, otherwise in a child process that drops to "nobody". check()
// returns an empty string when all is well, else what went wrong. dir is made the user's own.
std::string AsOrdinaryUser(const std::filesystem::path& dir, const std::function<std::string()>& check);

class Harness {
public:
    struct Options {
        uint64_t seed = 1234;
        engine::DateTime start{2026, 12, 23, 12, 0, 0};
        bool quiet = true;  // keep log lines off standard error
    };
    Harness();
    explicit Harness(Options o);
    ~Harness();

    engine::Runtime& rt() { return *rt_; }
    engine::Prefs& prefs() { return *prefs_; }
    engine::ManualWallClock& clock() { return *clock_; }
    engine::Log::Capture& log() { return log_; }
    const TempDir& dir() const { return dir_; }

    // Steps frames at a fixed frame time (1/60 s unless told otherwise).
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Steps whole frames until `seconds` of game time have passed.
    void Seconds(float seconds, float dt = 1.0f / 60.0f);
    // Moves the wall clock only.
    void AdvanceClock(double seconds) { clock_->AdvanceSeconds(seconds); }

    // The pointer (logical pixels, origin top left). Each call takes effect in the next frame.
    void Press(engine::Vec2 p);
    void MoveTo(engine::Vec2 p);
    void Release();
    // Press, one frame, release, one frame.
    void Tap(engine::Vec2 p);

    // A fresh runtime over the same store file, as after a restart of the game. Scene builders
    // must be registered again by the caller.
    void Restart();
    // Closes and reopens the store file, then starts a fresh runtime over it (like Restart).
    void ReopenPrefs();

private:
    void MakeRuntime();
    Options opts_;
    engine::Log::Capture log_;
    TempDir dir_;
    std::unique_ptr<engine::Prefs> prefs_;
    engine::ManualWallClock* clock_ = nullptr;
    std::unique_ptr<engine::Runtime> rt_;
    int64_t clockTicks_ = 0;
};

}  // namespace tk_test
