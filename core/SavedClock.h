#pragma once
// The moment a meal or a cleaning is saved at.
//
// The local clock can read earlier than a moment the game has already seen: a clock set back,
// the autumn daylight-saving hour, a flight west. A moment saved then would age everything when
// the clock is put right, and fish fed in that hour would die at once. So the store keeps the
// latest wall-clock moment the game has seen ("LATESTMOMENT"), and no moment is saved earlier
// than it while the clock reads at most two days behind it. A clock more than two days behind is
// taken as the correction of a wrong future date: the latest moment starts again from the clock,
// so one mistaken date never freezes the aquarium. A clock that jumps forward ages everything,
// as it should.
#include <cstdint>

#include "engine/clock.h"
#include "engine/prefs.h"

namespace SavedClock {

inline constexpr int64_t kTrustedLagTicks = 2LL * 24 * 3600 * engine::TickStamp::kTicksPerSecond;

// The moment to save now: the clock, or the latest moment seen when the clock is a little behind
// it. Records the clock as the latest moment when it is later (a write: call it inside the
// caller's batch so that both are one transaction).
int64_t Now(engine::Prefs& prefs, const engine::WallClock& clock);

// Notes the clock's reading as the latest moment seen, when it is later (or resets it after a
// wrong future date), without saving any moment of a feature.
void Witness(engine::Prefs& prefs, const engine::WallClock& clock);

// Whether the clock reads earlier than `saved` by at most the trusted lag: a moment saved while
// the clock was behind, or a clock set back a little. No time has passed for such a moment.
bool IsALittleAhead(uint64_t saved, int64_t nowTicks);

}  // namespace SavedClock
