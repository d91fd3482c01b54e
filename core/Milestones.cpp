/*
 * Works out each goal's progress afresh from the store on every call, so no progress is kept that
 * could drift from the tanks. Ready, ReadyCount and ProgressText all build on Progress, and Claim
 * asks Ready again before it pays. The one thing stored per goal is its claimed mark. Callers pass
 * the moment in, except for Claim, which reads the runtime's wall clock itself.
 */
#include "core/Milestones.h"

#include <algorithm>
#include <unordered_set>

#include "core/CoinCounter.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/runtime.h"

namespace Milestones {

namespace {

constexpr int64_t kTicksPerDay = 86400LL * engine::TickStamp::kTicksPerSecond;
// The 18 hours a fish lives after its last meal, in ticks.
constexpr int64_t kDeathTicks = 18LL * 3600 * engine::TickStamp::kTicksPerSecond;

// Counts keys made of the prefix and a plain decimal id, whatever their value: FOUNDFISH3 counts,
// FOUNDFISH alone or with other characters behind it does not. No catalogue size is needed, so any
// stored id counts.
int KeysWith(const engine::Prefs& p, const std::string& prefix) {
    int n = 0;
    for (const std::string& key : p.KeysStartingWith(prefix)) {
        const std::string digits = key.substr(prefix.size());
        n += !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
    }
    return n;
}

std::vector<std::string> TankNames(const engine::Prefs& p) {
    std::vector<std::string> names;
    // The key count bounds the loop, so a damaged tank count cannot make it run for billions of
    // rounds; a negative one gives no names.
    const int64_t n = std::min<int64_t>(p.GetInt(Keys::kTankCount, 0), static_cast<int64_t>(p.KeyCount()));
    for (int i = 0; i < n; ++i) names.push_back(p.GetString(Keys::TankNames(i), Keys::kDefaultTankName));
    return names;
}

// The unique ids of the fish a tank holds now.
std::vector<std::string> FishOf(const engine::Prefs& p, const std::string& tank) {
    std::vector<std::string> uids;
    const int64_t n = std::min<int64_t>(p.GetInt(Keys::FishCount(tank), 0), static_cast<int64_t>(p.KeyCount()));
    for (int i = 0; i < n; ++i) {
        std::string uid = p.GetString(Keys::FishUid(tank, i), "");
        // The timer, birth and name keys are built from this id, so an entry without one has
        // nothing to look up.
        if (!uid.empty()) uids.push_back(std::move(uid));
    }
    return uids;
}

std::optional<int64_t> Moment(const engine::Prefs& p, const std::string& key) {
    const std::string text = p.GetString(key, "");
    // A text of a single character, such as "0", is taken as no moment.
    if (text.size() <= 1) return std::nullopt;
    auto v = engine::TickStamp::Parse(text);
    if (!v) return std::nullopt;
    return static_cast<int64_t>(*v);
}

// Starts from 0, so no living fish, or a birth later than the clock, gives 0 days rather than a
// negative age.
int OldestLivingFishDays(const engine::Prefs& p, int64_t now) {
    int64_t best = 0;
    for (const std::string& tank : TankNames(p))
        for (const std::string& uid : FishOf(p, tank)) {
            auto born = Moment(p, Keys::FishBorn(tank, uid));
            auto meal = Moment(p, Keys::FoodTimeDeath(tank, uid));
            // A fish with no readable meal moment counts as living, and so does one whose last
            // meal is exactly 18 hours ago.
            if (!born || (meal && now - *meal > kDeathTicks)) continue;  // unknown age, or dead
            best = std::max(best, now - *born);
        }
    // Whole days only: 47 hours gives 1.
    return static_cast<int>(best / kTicksPerDay);
}

}  // namespace

// Names must match exactly, capitals included; an unknown name returns false and leaves `out` as
// it was.
bool ParseCount(const std::string& name, Count& out) {
    static const std::pair<const char*, Count> names[] = {
        {"species", Count::Species}, {"plants", Count::Plants},     {"decorations", Count::Decorations},
        {"sands", Count::Sands},     {"tankFish", Count::TankFish}, {"tanks", Count::Tanks},
        {"cleanings", Count::Cleanings}, {"streak", Count::Streak}, {"oldFish", Count::OldFish},
        {"named", Count::Named}};
    for (const auto& [n, c] : names)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

int Progress(const engine::Prefs& p, const Goal& g, int64_t now) {
    switch (g.count) {
        case Count::Species: return KeysWith(p, "FOUNDFISH");
        case Count::Plants: return KeysWith(p, "FOUNDPLANT");
        case Count::Decorations: return KeysWith(p, "FOUNDACCESS");
        case Count::Sands: return KeysWith(p, "FOUNDSAND");
        case Count::TankFish: {
            int best = 0;
            for (const std::string& tank : TankNames(p)) {
                const int64_t n = std::min<int64_t>(p.GetInt(Keys::FishCount(tank), 0), static_cast<int64_t>(p.KeyCount()));
                int held = 0;
                // Only slots whose id is stored as an int are counted: a tank count of 5 with ids
                // in 3 slots gives 3.
                for (int i = 0; i < n; ++i) held += p.TypeOf(Keys::FishId(tank, i)) == engine::Prefs::Type::Int ? 1 : 0;
                best = std::max(best, held);
            }
            return best;
        }
        case Count::Tanks: return std::max(p.GetInt(Keys::kTankCount, 0), 0);
        case Count::Cleanings:
            // A store from before the count: having wiped the glass at all shows as its hint seen.
            return std::max(p.GetInt(Keys::kCleanings, 0), p.GetInt(Keys::kCleanInfo, 0) != 0 ? 1 : 0);
        case Count::Streak:
            // The stored day is counted from 0, so with the bonus claimed a 4 gives a streak of 5.
            // The clamp keeps damaged values within 1 to 8, and without a claim the streak is 0.
            return p.GetInt(Keys::kDClaimed, 0) == 1 ? std::clamp(p.GetInt(Keys::kLastDayCount, 0), 0, 7) + 1 : 0;
        case Count::OldFish: return OldestLivingFishDays(p, now);
        case Count::Named: {
            int n = 0;
            for (const std::string& tank : TankNames(p))
                for (const std::string& uid : FishOf(p, tank)) n += p.GetString(Keys::FishName(tank, uid), "").empty() ? 0 : 1;
            return n;
        }
    }
    return 0;
}

bool Claimed(const engine::Prefs& p, const Goal& g) { return p.GetInt(Keys::MilestoneClaimed(g.id), 0) == 1; }

// The claimed mark is tested first, which spares a claimed goal the walk through tanks and fish.
bool Ready(const engine::Prefs& p, const Goal& g, int64_t now) { return !Claimed(p, g) && Progress(p, g, now) >= g.target; }

int ReadyCount(const engine::Prefs& p, const std::vector<Goal>& goals, int64_t now) {
    int n = 0;
    for (const Goal& g : goals) n += Ready(p, g, now) ? 1 : 0;
    return n;
}

std::string ProgressText(const engine::Prefs& p, const Goal& g, int64_t now) {
    // With a target of 5, a progress of 7 shows as "5 / 5". std::clamp needs a target of 0 or
    // more.
    const int shown = std::clamp(Progress(p, g, now), 0, g.target);
    return std::to_string(shown) + " / " + std::to_string(g.target) + (g.unit.empty() ? "" : " " + g.unit);
}

bool Claim(engine::Runtime& rt, const Goal& g) {
    engine::Prefs& p = rt.prefs();
    // This test comes before the batch and the payment, so a second claim finds the mark and pays
    // nothing.
    if (!Ready(p, g, rt.wallClock().NowTicks())) return false;
    engine::Prefs::Batch batch(p);
    CoinCounter::AddCoins(rt, g.reward);
    p.SetInt(Keys::MilestoneClaimed(g.id), 1);
    batch.Commit();
    return true;
}

}  // namespace Milestones
