/*
 * Settle picks the moment and updates the stored latest one where needed; Now returns its result,
 * while Witness wants only the write.
 */
#include "core/SavedClock.h"

#include <optional>

#include "core/SavedKeys.h"

namespace SavedClock {
namespace {

std::optional<int64_t> Latest(const engine::Prefs& prefs) {
    auto latest = engine::TickStamp::Parse(prefs.GetString(Keys::kLatestMoment, ""));
    // A larger value would turn negative in the cast, so it counts as none stored.
    if (!latest || *latest > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(*latest);
}

// The moment to save and whether the latest moment moves to the clock.
int64_t Settle(engine::Prefs& prefs, int64_t now) {
    const auto latest = Latest(prefs);
    // A clock one day behind gives the stored moment and writes nothing; one three days behind is
    // itself stored and returned.
    if (latest && now <= *latest && *latest - now <= kTrustedLagTicks) return *latest;
    if (!latest || *latest != now) prefs.SetString(Keys::kLatestMoment, engine::TickStamp::ToText(now));
    return now;
}

}  // namespace

int64_t Now(engine::Prefs& prefs, const engine::WallClock& clock) { return Settle(prefs, clock.NowTicks()); }

void Witness(engine::Prefs& prefs, const engine::WallClock& clock) { Settle(prefs, clock.NowTicks()); }

bool IsALittleAhead(uint64_t saved, int64_t nowTicks) {
    // Both tests come first because the unsigned subtraction below would wrap.
    if (nowTicks < 0 || saved <= static_cast<uint64_t>(nowTicks)) return false;
    return saved - static_cast<uint64_t>(nowTicks) <= static_cast<uint64_t>(kTrustedLagTicks);
}

}  // namespace SavedClock
