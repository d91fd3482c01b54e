/*
 * Judges a fish's remaining time from the stored switch and the moment it was last turned off,
 * with Read building the Rule that SecondsToDeath then applies.
 */
#include "core/RelaxedCare.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"

namespace RelaxedCare {

float Rule::SecondsToDeath(float ownSeconds, int64_t nowTicks) const {
    if (on) return std::numeric_limits<float>::infinity();
    if (!offAt) return ownSeconds;
    const int64_t since = std::max<int64_t>(0, engine::TickStamp::ElapsedMs(*offAt, nowTicks));
    const float grace = (kGraceMs - static_cast<float>(since)) / 1000.0f;
    // Twelve hours after turning off, the grace is 3600 seconds, so a timer at -500 gives 3600.
    // After 14 hours both are below 0 and the fish is dead.
    return std::max(ownSeconds, grace);
}

Rule Read(const engine::Prefs& prefs) {
    Rule r;
    r.on = prefs.GetInt(Keys::kRelaxedCare, 0) != 0;
    if (!r.on) {
        const std::string text = prefs.GetString(Keys::kRelaxedCareOff, "");
        if (!text.empty()) r.offAt = engine::TickStamp::Parse(text);
    }
    return r;
}

void Set(engine::Prefs& prefs, const engine::WallClock& clock, bool on) {
    // Turning off twice would otherwise move the saved moment and start the 13 hours again.
    if ((prefs.GetInt(Keys::kRelaxedCare, 0) != 0) == on) return;
    engine::Prefs::Batch batch(prefs);
    prefs.SetInt(Keys::kRelaxedCare, on ? 1 : 0);
    if (!on) prefs.SetString(Keys::kRelaxedCareOff, engine::TickStamp::ToText(SavedClock::Now(prefs, clock)));
    batch.Commit();
}

}  // namespace RelaxedCare
