#include "rewards/spinner.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

namespace {
// The shortest text that reads back as the same float (0.4123457, not 0.412346).
std::string Shortest(float v) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
#else
    // A standard library without floating-point to_chars (the browser build's): the fewest
    // digits that read back as the same float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
#endif
}
}  // namespace

void spinner::Start() { reducer = runtime().random.Range(0.01f, 0.5f); }

void spinner::Reset() {
    multiplier = 0;
    reducer = runtime().random.Range(0.3f, 0.5f);
    round1 = false;
    isStoped = false;
    engine::Log::Line("Reducer: " + Shortest(reducer));
}

void spinner::StartSpin() {
    Reset();
    Started = true;
}

namespace {
bool Whirring(const spinner& s) { return s.Started && !s.isRewarded && !(s.isStoped && s.multiplier <= 0); }
}  // namespace

void spinner::OnDisable() {
    if (!Whirring(*this)) return;
    if (auto* s = GameSound::instance.get()) s->StopSpinWheel();
}

void spinner::OnEnable() {
    if (!Whirring(*this)) return;
    if (auto* s = GameSound::instance.get()) s->StartSpinwheel();
}

void spinner::FixedUpdate() {
    if (Whirring(*this)) runtime().KeepAwake();  // a turning wheel is watched at the full rate
    if (multiplier > 0) {
        engine::Transform& t = transform();
        t.SetLocalRotation(t.localRotation() * engine::QuatFromEuler({0, 0, multiplier}));
    } else {
        isStoped = true;
    }
    const float v = multiplier;
    if (v < kTopSpeed && !round1) {
        multiplier = v + kSpeedUp;
    } else {
        round1 = true;
        if (v > 0) multiplier = v - reducer;
    }
    // Compared in double precision on purpose: 0.1 in single precision still counts.
    if (static_cast<double>(multiplier) >= 0.1 && isStoped && !isRewarded) {
        GameSound* s = GameSound::instance.get();
        if (s && s->wheelSrc && s->wheelSrc->isPlaying()) s->UpdateSpinwheel(multiplier);
    }
}
