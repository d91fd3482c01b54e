/*
 * Fills a store with one tank whose ids, places and sort order all derive from each item's index,
 * and provides the temporary folder such a store can live in.
 */
#include "bench/bench_store.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/SavedKeys.h"
#include "engine/clock.h"

namespace bench_store {
namespace {

constexpr int kSpecies = 12;
constexpr int kPlantKinds = 13;
constexpr int kAccessKinds = 13;

}  // namespace

TempFolder::TempFolder(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    path_ = name.data();
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void SaveTank(engine::Prefs& p, const Tank& t) {
    const std::string& tank = t.name;
    const int64_t hour = 3600 * engine::TickStamp::kTicksPerSecond;
    engine::Prefs::Batch batch(p);
    p.SetInt(Keys::FishCount(tank), t.fish);
    for (int i = 0; i < t.fish; ++i) {
        // The index makes each id distinct within the tank: fish 3 of Tank02 gets Tank02100003777.
        const std::string uid = tank + std::to_string(100000 + i) + "777";
        const std::string meal = engine::TickStamp::ToText(t.now - (t.mealAge ? t.mealAge(i) : hour));
        p.SetInt(Keys::FishId(tank, i), i % kSpecies);
        p.SetString(Keys::FishUid(tank, i), uid);
        p.SetString(Keys::FoodTime(tank, uid), meal);
        // Both keys hold the same moment, so hunger and death count from one meal.
        p.SetString(Keys::FoodTimeDeath(tank, uid), meal);
    }
    // Spreads n items evenly from -7.6 to 7.6: with n = 13, item 3 lands at -3.8. A single item
    // sits at 0, which also avoids dividing by zero.
    auto x = [](int i, int n) { return n <= 1 ? 0.0f : -7.6f + 15.2f * static_cast<float>(i) / (n - 1); };
    p.SetInt(Keys::PlantCount(tank), t.plants);
    for (int i = 0; i < t.plants; ++i) {
        p.SetInt(Keys::PlantId(tank, i), i % kPlantKinds);
        p.SetFloat(Keys::PlantPosX(tank, i), x(i, t.plants));
        p.SetFloat(Keys::PlantPosY(tank, i), i % 2 ? -3.4f : -3.7f);
        p.SetInt(Keys::PlantSortId(tank, i), 5 + i);
        p.SetFloat(Keys::PlantSize(tank, i), 1.0f);
    }
    p.SetInt(Keys::AccessCount(tank), t.accessories);
    for (int i = 0; i < t.accessories; ++i) {
        p.SetInt(Keys::AccessId(tank, i), i % kAccessKinds);
        p.SetFloat(Keys::AccessPosX(tank, i), -x(i, t.accessories));
        p.SetFloat(Keys::AccessPosY(tank, i), i % 2 ? -3.8f : -4.1f);
        // Sort ids continue after the plants': 13 plants take 5 to 17, so the first accessory gets
        // 18.
        p.SetInt(Keys::AccessSortId(tank, i), 5 + t.plants + i);
        p.SetFloat(Keys::AccessSize(tank, i), 1.0f);
    }
    batch.Commit();
}

}  // namespace bench_store
