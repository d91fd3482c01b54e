/*
 * Counts down one tank's dust from a saved tick stamp. Awake takes the tank's name, which Start
 * needs for the prefs key that holds the stamp. Update then either makes the layer opaque or
 * publishes the time left, both worked out afresh from LastTime and the wall clock.
 */
#include "aquarium/Dust.h"

#include <cmath>
#include <cstdio>

#include "aquarium/FishTank.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"

namespace {

// Whole milliseconds since `saved`; a clock set back counts as no time passed.
int64_t Elapsed(uint64_t saved, int64_t now) { return std::max<int64_t>(0, engine::TickStamp::ElapsedMs(saved, now)); }

}  // namespace

void Dust::Awake() {
    if (auto* tank = runtime().FindObjectOfType<FishTank>()) FishTankName = tank->FishTankName;
    else engine::Log::Line("Dust on " + gameObject().name + ": no FishTank in the scene; the tank name stays \"" +
                           FishTankName + "\"");
}

void Dust::Start() {
    std::string text = runtime().prefs().GetString(Keys::DustTime(FishTankName), "");
    auto saved = text.size() <= 1 ? std::nullopt : engine::TickStamp::Parse(text);
    if (!saved) {
        FinishedCleaning();  // no readable moment: the glass starts clean
        return;
    }
    LastTime = *saved;
}

bool Dust::IsReady() const {
    int64_t elapsed = Elapsed(LastTime, runtime().wallClock().NowTicks());
    // Strictly below zero: with msToWait at 5000, 5000 ms elapsed gives 0 and is not ready yet,
    // while 5001 ms is.
    return (msToWait - static_cast<float>(elapsed)) / 1000.0f < 0;
}

void Dust::FinishedCleaning() {
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    const int64_t now = SavedClock::Now(p, runtime().wallClock());
    p.SetString(Keys::DustTime(FishTankName), engine::TickStamp::ToText(now));
    batch.Commit();
    // The same reading goes to prefs and to LastTime, so a reload resumes this countdown.
    LastTime = static_cast<uint64_t>(now);
}

void Dust::Update() {
    if (IsReady()) {
        // SecondRemaining and RemainingTime keep their last values while the dust shows.
        ExtensionMethods::SetAlpha(gameObject(), 1);
        return;
    }
    int64_t elapsed = Elapsed(LastTime, runtime().wallClock().NowTicks());
    SecondRemaining = (msToWait - static_cast<float>(elapsed)) / 1000.0f;
    RemainingTime = ClockText(SecondRemaining);
}

std::string Dust::ClockText(float d) {
    // Fractions are cut, not rounded: 3725.9 gives h 1, rest 125.9, m 2, s 5, so "01:02:05".
    long long h = static_cast<long long>(d) / 3600;
    float rest = d - 3600.0f * static_cast<float>(h);
    long long m = static_cast<long long>(rest) / 60;
    long long s = static_cast<long long>(std::fmod(rest, 60.0f));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
    return buf;
}
