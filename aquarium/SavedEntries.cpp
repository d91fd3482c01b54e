/*
 * Collects the positions of one tank's fish whose catalogue id key is present, leaving the ids
 * themselves unchecked.
 */
#include "aquarium/SavedEntries.h"

#include <algorithm>
#include <limits>

#include "core/SavedKeys.h"
#include "engine/prefs.h"

std::vector<int> SavedFishPositions(const engine::Prefs& p, const std::string& tank) {
    std::vector<int> out;
    const std::string countKey = Keys::FishCount(tank);
    if (!p.Has(countKey) && !p.HoldsUnreadable(countKey)) return out;
    // As the fallback, the smallest int sends an unreadable count into the negative branch below.
    constexpr int32_t kUnreadable = std::numeric_limits<int32_t>::min();
    int count = p.GetInt(countKey, kUnreadable);
    auto has = [&](int i) { return p.Has(Keys::FishId(tank, i)); };
    if (count < 0) {
        // This walk stops at the first gap: ids at 0, 1 and 3 give 0 and 1.
        for (int i = 0; i < std::numeric_limits<int>::max() && has(i); ++i) out.push_back(i);
        return out;
    }
    // A count larger than the whole store cannot be true: no more entries than keys exist.
    const size_t bound = std::min<size_t>(static_cast<size_t>(count), p.KeyCount());
    for (int i = 0; static_cast<size_t>(i) < bound; ++i)
        if (has(i)) out.push_back(i);
    return out;
}
