#include "tests/support/harness.h"

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/sdl/TextLayout.h"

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
    // The small slack keeps a rounding error in the summed frame times from costing an extra
    // frame.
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
    // The time must be read before the reset, which destroys the clock. With rt_ empty,
    // ReopenPrefs builds no runtime of its own.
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

// Runs check() with the rights of an ordinary user, so that file permissions apply: directly when
// the tests already run as one, otherwise in a child process that drops to "nobody". check()
// returns an empty string when all is well, else what went wrong. dir is made the user's own.
std::string AsOrdinaryUser(const std::filesystem::path& dir, const std::function<std::string()>& check) {
    if (geteuid() != 0) return check();
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd* pw = getpwnam("nobody")) {
        uid = pw->pw_uid;
        gid = pw->pw_gid;
    }
    if (chown(dir.c_str(), uid, gid) != 0) return "cannot chown the test folder";
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string result;
        if (setgid(gid) != 0 || setuid(uid) != 0)
            result = "cannot drop to nobody";
        else {
            try {
                result = check();
            } catch (const std::exception& e) {
                result = std::string("unexpected exception: ") + e.what();
            }
        }
        ssize_t ignored = write(fds[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child did not exit cleanly)";
    return result;
}

}  // namespace tk_test
