#pragma once
// Relaxed care, a comfort setting for players who cannot look in every day: while it is on, a
// fish that passes its death moment does not die; it stays very hungry (slower, paler) until it
// is fed. It is off unless the player turns it on, so the ordinary rule (dead 18 hours after the
// last meal) stays the game's own.
//
// Turning it off never kills at once: no fish dies within 13 hours of that moment, which is saved
// ("RELAXEDCAREOFF"), so a restart keeps the promise; after those 13 hours the ordinary rule
// holds again. A clock that reads earlier than the moment it was turned off counts as no time
// passed since, as for the fish's own moments.
//
// Like the rest of a fish's life, this is judged from the saved moments alone: a fish that died
// while relaxed care was off and has not been taken out of its tank counts as very hungry again
// once it is turned on.
#include <cstdint>
#include <optional>

namespace engine {
class Prefs;
class WallClock;
}  // namespace engine

namespace RelaxedCare {

inline constexpr float kGraceMs = 13.0f * 3600 * 1000;  // after turning it off

struct Rule {
    bool on = false;
    std::optional<uint64_t> offAt;  // when it was last turned off

    // Seconds left before a fish dies under this rule, given the seconds its own death timer has
    // left (below 0 once it ran out). While on it never dies: +infinity.
    float SecondsToDeath(float ownSeconds, int64_t nowTicks) const;
    // The fish's own death timer has run out, but this rule keeps it alive.
    bool Spares(float ownSeconds, int64_t nowTicks) const {
        return ownSeconds < 0 && SecondsToDeath(ownSeconds, nowTicks) >= 0;
    }
};

// The stored rule; a stored off moment that is not a decimal tick count counts as none.
Rule Read(const engine::Prefs& prefs);
// Turns relaxed care on or off and stores it; turning it off saves the moment (the clock, or the
// latest moment seen when the clock is a little behind it). Turning on or off what already is
// changes nothing.
void Set(engine::Prefs& prefs, const engine::WallClock& clock, bool on);

}  // namespace RelaxedCare
