/*
 * Works out what a tank needs in one pass over its saved fish, without writing to the store. Each
 * shown fish has its last meal and death moment turned into seconds left, and the signs of those
 * sort it into dead, hungry or fed. Living fish then compete for the next hunger and next death,
 * and dust is worked out last from its own key.
 */
#include "aquarium/TankSummary.h"

#include "core/ContentText.h"
#include <algorithm>
#include <cmath>

#include "aquarium/FishBehaviour.h"
#include "aquarium/SavedEntries.h"
#include "core/RelaxedCare.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/prefs.h"

namespace {

constexpr uint64_t kTicksPerMs = engine::TickStamp::kTicksPerSecond / 1000;

// A saved moment as the tank reads it: one character or less, or not a plain decimal number,
// counts as missing.
std::optional<uint64_t> Moment(const engine::Prefs& p, const std::string& key) {
    std::string text = p.GetString(key, "");
    if (text.size() <= 1) return std::nullopt;
    return engine::TickStamp::Parse(text);
}

// The empty slot decides first, because the initial 0 seconds would otherwise beat every later
// time.
void KeepEarliest(std::optional<uint64_t>& slot, float& secondsSlot, uint64_t moment, float seconds) {
    if (!slot || seconds < secondsSlot) {
        slot = moment;
        secondsSlot = seconds;
    }
}

}  // namespace

std::string TankSummary::TimeLeft(float seconds) {
    if (seconds >= 3600) return content::Counted("home.json", "hoursLeft", static_cast<long>(seconds / 3600));
    if (seconds >= 60) return content::Counted("home.json", "minutesLeft", static_cast<long>(seconds / 60));
    return "";
}

int TankSummary::DustPercent() const {
    return static_cast<int>(std::nearbyint(std::clamp(dust, 0.0f, 1.0f) * 100.0f));
}

TankSummary TankSummary::Read(const engine::Prefs& p, std::string_view tankView, int64_t now, const Rules& rules) {
    TankSummary s;
    const std::string tank(tankView);
    // A negative clock would wrap to a huge moment in the cast, so it is raised to 0 first.
    const uint64_t nowMoment = static_cast<uint64_t>(std::max<int64_t>(0, now));
    const RelaxedCare::Rule care = RelaxedCare::Read(p);
    s.relaxed = care.on;
    for (int i : SavedFishPositions(p, tank)) {
        int id = p.GetInt(Keys::FishId(tank, i), 0);
        if (id < 0 || id >= rules.knownFish) continue;  // the tank does not show it
        ++s.fish;
        const std::string uid = p.GetString(Keys::FishUid(tank, i), "");
        const std::string mealKey = Keys::FoodTime(tank, uid);
        // No readable meal: the tank feeds the fish the moment it opens. A death moment that
        // cannot be read counts from the meal.
        const std::optional<uint64_t> saved = Moment(p, mealKey);
        const uint64_t meal = saved.value_or(nowMoment);
        // The saved death moment counts only beside a readable meal; without one, both countdowns
        // start now.
        const uint64_t deathFrom = saved ? Moment(p, Keys::FoodTimeDeath(tank, uid)).value_or(meal) : nowMoment;
        float toHungry = FishBehaviour::RemainingSeconds(rules.hungryMs, meal, now);
        const float ownToDeath = FishBehaviour::RemainingSeconds(rules.deathMs, deathFrom, now);
        const float toDeath = care.SecondsToDeath(ownToDeath, now);
        // Exactly 0 is still alive. Dead fish leave here, so they never reach the hungry count or
        // the next moments.
        if (toDeath < 0) {
            ++s.dead;
            continue;
        }
        if (ownToDeath < 0) ++s.veryHungry;
        if (!std::isinf(toDeath)) {
            // A finite time longer than the fish's own comes from the grace period, so the moment
            // is counted from offAt, which must be set in that case.
            const uint64_t deathAt = toDeath > ownToDeath ? *care.offAt + static_cast<uint64_t>(RelaxedCare::kGraceMs) * kTicksPerMs
                                                    : deathFrom + static_cast<uint64_t>(rules.deathMs) * kTicksPerMs;
            KeepEarliest(s.nextDeath, s.secondsToNextDeath, deathAt, toDeath);
        }
        if (toHungry < 0) {
            ++s.hungry;
        } else {
            ++s.fed;
            const uint64_t hungryAt = meal + static_cast<uint64_t>(rules.hungryMs) * kTicksPerMs;
            KeepEarliest(s.nextHungry, s.secondsToNextHungry, hungryAt, toHungry);
        }
    }
    // Dust: a countdown from the last cleaning; a missing moment is a clean glass.
    if (auto cleaned = Moment(p, Keys::DustTime(tank))) {
        float left = FishBehaviour::RemainingSeconds(rules.dustMs, *cleaned, now);
        float total = rules.dustMs / 1000.0f;
        // With 172800 seconds in total and 43200 left, dust is 1 - 0.25 = 0.75; a total of 0 gives
        // full dust instead of a division by zero.
        s.dust = left < 0 || total <= 0 ? 1.0f : std::clamp(1.0f - left / total, 0.0f, 1.0f);
    }
    return s;
}
