// A tank over a store that holds what the game never writes: counts that lie, positions and
// sizes that are not numbers, fish that share a unique id. Each loads what is really there, and
// the next save pass writes a consistent tank.
#include <cmath>
#include <limits>
#include <set>

#include <sqlite3.h>

#include "aquarium/Acces.h"
#include "aquarium/Plant.h"
#include "aquarium/TankSummary.h"
#include "engine/render.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;
using engine::Vec3;

// Every ordered comparison with NaN is false, so a limit written with < or > alone can let it
// through; infinity does compare, and should end at a bound.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- counts that lie

struct CountCase {
    // One way for a saved count to disagree with the entries beside it, and what the tank should
    // make of it.
    const char* name;
    // A function rather than a number, so that a case can also store the count as another type.
    // The lambdas below capture nothing and so convert to this pointer.
    void (*writeCount)(engine::Prefs&, const std::string& key);
    // Listed in rising order, because the test matches the n-th loaded item with the n-th position
    // here.
    std::vector<int> present;  // positions whose entries are saved
    size_t loaded;             // entries the tank shows
};

class LyingCount : public TankTest, public ::testing::WithParamInterface<CountCase> {};

// Every kind gets the same count and the same entries, with distinct catalogue ids per position.
void SaveEntries(engine::Prefs& p, const std::string& tank, const CountCase& c) {
    // The three counts are equally wrong, so fish, plants and accessories must each cope on their
    // own. Position 7, for example, gets fish id 1, a unique id ending in 5007100, plant id 1 at x
    // = 7 and an accessory at x = -7, which lets the test recognise each entry after loading.
    c.writeCount(p, Keys::FishCount(tank));
    c.writeCount(p, Keys::PlantCount(tank));
    c.writeCount(p, Keys::AccessCount(tank));
    for (int i : c.present) {
        p.SetInt(Keys::FishId(tank, i), i % 6);
        p.SetString(Keys::FishUid(tank, i), tank + std::to_string(5000 + i) + "100");
        p.SetInt(Keys::PlantId(tank, i), i % 3);
        p.SetFloat(Keys::PlantPosX(tank, i), static_cast<float>(i));
        p.SetInt(Keys::AccessId(tank, i), i % 3);
        p.SetFloat(Keys::AccessPosX(tank, i), static_cast<float>(-i));
    }
}

TEST_P(LyingCount, LoadsOnlyTheSavedEntriesAndTheNextSaveIsConsistent) {
    const CountCase& c = GetParam();
    // The entries must be in the store before Open(), which is what reads them.
    SaveEntries(prefs(), tank, c);
    FishTank& t = Open();
    // Fatal checks, because the loop below indexes all three lists up to this size.
    ASSERT_EQ(t.AllFishes.size(), c.loaded);
    ASSERT_EQ(t.AllPlant.size(), c.loaded);
    ASSERT_EQ(t.AllAccess.size(), c.loaded);
    std::set<std::string> uids;
    for (size_t n = 0; n < c.loaded; ++n) {
        // Goes from the place in the list to the position in the store: with entries at 0 and 2,
        // the second fish must be the one saved at 2.
        const int i = c.present[n];
        EXPECT_EQ(FishOf(t.AllFishes[n]).MyId, i % 6);
        uids.insert(FishOf(t.AllFishes[n]).MyUniqueID);
        EXPECT_EQ(t.AllPlant[n]->transform().position().x, static_cast<float>(i));
        EXPECT_EQ(t.AllAccess[n]->transform().position().x, static_cast<float>(-i));
    }
    EXPECT_EQ(uids.size(), c.loaded) << "no fish invented with an empty id";

    // Buying writes the bought item after the loaded ones; nothing paid for is overwritten.
    t.CreateFish(5);
    t.CreatePlant(2);
    t.CreateAccess(2);
    auto& p = prefs();
    // The new count is what was really loaded plus the purchase, whatever the old count said. In
    // WithAGap the fish at 0 and 2 close up to 0 and 1 and the bought one goes to 2, giving ids 0,
    // 2, 5 and a count of 3. In Huge the count of 2147483647 becomes 4.
    const int n = static_cast<int>(c.loaded) + 1;
    EXPECT_EQ(p.GetInt(Keys::FishCount(tank), -1), n);
    EXPECT_EQ(p.GetInt(Keys::PlantCount(tank), -1), n);
    EXPECT_EQ(p.GetInt(Keys::AccessCount(tank), -1), n);
    for (size_t k = 0; k < c.loaded; ++k)
        EXPECT_EQ(p.GetInt(Keys::FishId(tank, static_cast<int>(k)), -1), c.present[k] % 6) << k;
    EXPECT_EQ(p.GetInt(Keys::FishId(tank, n - 1), -1), 5);
    EXPECT_EQ(p.GetInt(Keys::PlantId(tank, n - 1), -1), 2);

    // Loads the tank again from what was just saved, to show that the repaired count and entries
    // agree.
    FishTank& again = Reopen();
    EXPECT_EQ(again.AllFishes.size(), static_cast<size_t>(n));
    EXPECT_EQ(again.AllPlant.size(), static_cast<size_t>(n));
    EXPECT_EQ(again.AllAccess.size(), static_cast<size_t>(n));
}

void CountOf(engine::Prefs& p, const std::string& key, int n) { p.SetInt(key, n); }

// A count that is too large still lets entries past a gap be found, as with position 7 in Huge,
// where trying every position up to the count would take far too long. Negative and wrongly typed
// counts give no usable limit, so the entries themselves decide.
INSTANTIATE_TEST_SUITE_P(
    DamagedStore, LyingCount,
    ::testing::Values(
        CountCase{"LargerThanTheEntries", [](engine::Prefs& p, const std::string& k) { CountOf(p, k, 5); }, {0, 1}, 2},
        CountCase{"Huge", [](engine::Prefs& p, const std::string& k) { CountOf(p, k, 2147483647); }, {0, 1, 7}, 3},
        CountCase{"Negative", [](engine::Prefs& p, const std::string& k) { CountOf(p, k, -3); }, {0, 1}, 2},
        CountCase{"OfAnotherType", [](engine::Prefs& p, const std::string& k) { p.SetString(k, "2"); }, {0, 1}, 2},
        CountCase{"WithAGap", [](engine::Prefs& p, const std::string& k) { CountOf(p, k, 3); }, {0, 2}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a usable count, loading stops at the first empty position. Entries 0 and 1 are taken and
// 3 is not, unlike in WithAGap, where a count of 3 covers the entry after the gap.
TEST_F(TankTest, ANegativeCountLoadsOnlyTheEntriesInARowFromTheFirst) {
    auto& p = prefs();
    p.SetInt(Keys::FishCount(tank), -1);
    for (int i : {0, 1, 3}) p.SetInt(Keys::FishId(tank, i), 2);
    FishTank& t = Open();
    EXPECT_EQ(t.AllFishes.size(), 2u) << "position 3 is not in the row from 0";
}

// A fish count whose stored value is a NULL or a blob (the file edited by hand, a foreign tool)
// hides no fish: the home list counts them, the tank shows them, and the next purchase goes
// after them instead of over fish 0.
TEST_F(TankTest, ACountStoredAsNullOrABlobStandsForTheEntriesPresent) {
    for (const char* stored : {"NULL", "x'0102'"}) {
        SCOPED_TRACE(stored);
        // Each pass gets a tank of its own, so the fish bought in the first pass can't affect the
        // second.
        tank = std::string("Reef") + (stored[0] == 'N' ? "A" : "B");
        auto& p = prefs();
        // Writes a normal count first, so that the UPDATE below has a row to change.
        p.SetInt(Keys::FishCount(tank), 2);
        for (int i : {0, 1}) {
            p.SetInt(Keys::FishId(tank, i), 3);
            p.SetString(Keys::FishUid(tank, i), tank + std::to_string(4000 + i) + "100");
        }
        // A second, direct connection puts in a value that the typed setters used here can't
        // store.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.Path().c_str(), &db), SQLITE_OK);
        const std::string sql = "UPDATE prefs SET value = " + std::string(stored) + " WHERE key = '" +
                                Keys::FishCount(tank) + "'";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // The file was changed behind the open store's back, so it has to be read again. From here
        // on the test calls prefs() afresh instead of using `p`, which was taken before the
        // reopening.
        h.ReopenPrefs();
        // Confirms that the edit took effect, since an UPDATE that matches no row also returns
        // SQLITE_OK. A count of this kind reads as absent.
        ASSERT_FALSE(prefs().Has(Keys::FishCount(tank)));

        TankSummary::Rules rules;
        rules.knownFish = 6;
        EXPECT_EQ(TankSummary::Read(prefs(), tank, h.clock().NowTicks(), rules).fish, 2);
        FishTank& t = Open();
        ASSERT_EQ(t.AllFishes.size(), 2u);
        // The purchase must go to position 2. Had the missing count been taken as zero, it would
        // have replaced fish 0, whose id 3 is checked below.
        t.CreateFish(5);
        EXPECT_EQ(prefs().GetInt(Keys::FishCount(tank), -1), 3);
        EXPECT_EQ(prefs().GetInt(Keys::FishId(tank, 0), -1), 3) << "fish 0 was overwritten";
        EXPECT_EQ(prefs().GetInt(Keys::FishId(tank, 2), -1), 5);
    }
}

// ---- numbers that are not numbers

TEST_F(TankTest, DamagedPositionsAndSizesAreShownInsideTheTankAndNeverWrittenBack) {
    // x, y and size are what is saved; shownSize is what the plant must have on screen. NaN falls
    // back to 1, infinity is held to the slider's upper end of 1.6, -3 is raised to its lower end
    // of 0.5, and a good 1.2 is left alone.
    struct Case {
        const char* what;
        float x, y, size;
        float shownSize;
    };
    const std::vector<Case> cases{
        {"not a number", kNaN, kNaN, kNaN, 1.0f},
        {"infinite", kInf, -kInf, kInf, 1.6f},
        {"absurd", -1e30f, 1e30f, -3, 0.5f},
        {"just right", 2.5f, -3.5f, 1.2f, 1.2f},
    };
    auto& p = prefs();
    p.SetInt(Keys::PlantCount(tank), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const int n = static_cast<int>(i);
        p.SetInt(Keys::PlantId(tank, n), 0);
        p.SetFloat(Keys::PlantPosX(tank, n), cases[i].x);
        p.SetFloat(Keys::PlantPosY(tank, n), cases[i].y);
        p.SetFloat(Keys::PlantSize(tank, n), cases[i].size);
    }
    // The edit panel's size slider bounds the sizes, as on the tank screen.
    CommonVars::FishTank = tank;
    Catalogue cat = Catalogue::Load(h.dir().File("fishes.json"), h.dir().File("decor.json"));
    // The catalogue is captured by copy for use when the scene is built. The slider is made first
    // and handed to the manager before Build creates the tank, because the plants' sizes are
    // limited by it as they load.
    rt().RegisterScene("SliderTank", [cat](engine::Runtime& r) {
        engine::GameObject& slider = r.CreateObject("slide");
        auto& s = slider.AddComponent<engine::Slider>();
        s.minValue = 0.5f;
        s.maxValue = 1.6f;
        r.CreateObject("Manager").AddComponentWith<FishTankManager>([&](FishTankManager& m) { m.slide = s; });
        Build(r, cat, ::TankType::Real);
    });
    rt().LoadScene("SliderTank");
    FishTank& t = *rt().FindObjectOfType<FishTank>();
    ASSERT_EQ(t.AllPlant.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        engine::GameObject& plant = *t.AllPlant[i].get();
        const Vec3 at = plant.transform().position();
        // The sides are 5 * 16 / 9, about 8.89, either way from the middle, and the height must
        // lie between -4.3 and -3.1. NaN fails these comparisons as well, so a position left as
        // NaN can't pass.
        EXPECT_TRUE(std::fabs(at.x) <= 5.0f * 16 / 9 && at.y >= -4.3f && at.y <= -3.1f)
            << cases[i].what << ": shown at " << at.x << ", " << at.y;
        EXPECT_EQ(plant.transform().localScale(), Vec3(cases[i].shownSize)) << cases[i].what;
    }
    // A good position must come through exactly, so that the repair doesn't shift plants that were
    // placed properly.
    EXPECT_EQ(t.AllPlant[3]->transform().position(), Vec3(2.5f, -3.5f, Catalogue::kDecorZ));
    // Runs the save, after which no float in the store may be NaN or infinite. The damaged values
    // were written there above, so they must have been replaced by now.
    t.RefreshTankList();
    for (const auto& [key, v] : prefs().All())
        if (v.type == engine::Prefs::Type::Float) {
            EXPECT_TRUE(std::isfinite(v.f)) << key;
        }
}

// ---- unique fish ids

TEST_F(TankTest, ANewFishNeverTakesTheIdOfAFishInItsTank) {
    FishTank& t = Open();
    // Keeps a copy of the random generator so that it can be put back before the second purchase.
    // That forces the same draws and so the same first choice of id, a clash that chance would
    // hardly ever produce.
    engine::Random before = rt().random;
    std::string first = FishOf(engine::Ref<engine::GameObject>(*t.CreateFish(0))).MyUniqueID;
    rt().random = before;  // the next purchase draws exactly the same numbers
    engine::GameObject* second = t.CreateFish(0);
    ASSERT_TRUE(second);
    const std::string uid = second->GetComponent<Fish>()->MyUniqueID;
    EXPECT_NE(uid, first);
    EXPECT_EQ(uid.rfind("Reef", 0), 0u);
    EXPECT_EQ(uid.size(), first.size()) << "drawn again in the same form";
    // A frame runs before the food timers are read. Two fish with one id would share a timer, and
    // feeding one would feed both.
    h.Frames(1);
    EXPECT_NE(LifeOf(t.AllFishes[0]).FoodID, LifeOf(t.AllFishes[1]).FoodID) << "two food timers";
}

TEST_F(TankTest, LoadedFishThatShareAnIdOrHaveNoneGetTheirOwnAndKeepTheirMeal) {
    SaveFish({0, 1, 2}, 6);  // hungry, not dead
    auto& p = prefs();
    // Gives fish 1 the id of fish 0 and takes fish 2's away. Meals are stored under the tank and
    // the unique id, so fish 1 now points at fish 0's meal and fish 2 at none.
    const std::string shared = p.GetString(Keys::FishUid(tank, 0));
    p.SetString(Keys::FishUid(tank, 1), shared);
    p.DeleteKey(Keys::FishUid(tank, 2));
    FishTank& t = Open();
    h.Frames(1);
    ASSERT_EQ(t.AllFishes.size(), 3u);
    std::set<std::string> uids, timers;
    for (auto& f : t.AllFishes) {
        uids.insert(FishOf(f).MyUniqueID);
        timers.insert(LifeOf(f).FoodID);
        EXPECT_FALSE(FishOf(f).MyUniqueID.empty());
    }
    EXPECT_EQ(uids.size(), 3u);
    EXPECT_EQ(timers.size(), 3u);
    EXPECT_EQ(FishOf(t.AllFishes[0]).MyUniqueID, shared) << "the first keeps its id";
    // A new id means a new timer key, so the old meal time has to be carried over; otherwise
    // renaming would leave the fish freshly fed.
    EXPECT_TRUE(LifeOf(t.AllFishes[1]).IsHungry()) << "the renamed fish keeps the meal it had";
    EXPECT_FALSE(LifeOf(t.AllFishes[2]).IsHungry()) << "a fish with no timer at all starts fed";
    // Removes each saved id from the set of ids in the tank. Nothing is left over only if all
    // three in the store match the living fish.
    for (int i = 0; i < 3; ++i) uids.erase(p.GetString(Keys::FishUid(tank, i)));
    EXPECT_TRUE(uids.empty()) << "the new ids are saved";
}

// ---- the first meal times of a tank

TEST_F(TankTest, FishWithoutASavedMealAreFedInOneTransaction) {
    auto& p = prefs();
    // A hundred fish with ids but no meal times, so every one of them needs its first meal written
    // on loading.
    p.SetInt(Keys::FishCount(tank), 100);
    for (int i = 0; i < 100; ++i) {
        p.SetInt(Keys::FishId(tank, i), i % 6);
        p.SetString(Keys::FishUid(tank, i), tank + std::to_string(1000 + i) + "500");
    }
    // Separates the setup's writes from the ones to be measured; the commit count is then read
    // just before Open().
    h.Restart();
    const uint64_t before = h.prefs().DurableCommits();
    FishTank& t = Open();
    // One commit for a hundred meals: a commit for each fish would make opening a large tank slow,
    // as every durable commit waits for the disk.
    EXPECT_EQ(h.prefs().DurableCommits() - before, 1u) << "all first meals in one commit";
    h.Frames(1);
    for (auto& f : t.AllFishes) {
        EXPECT_FALSE(LifeOf(f).IsHungry());
        EXPECT_FALSE(h.prefs().GetString(Keys::FoodTime(tank, FishOf(f).MyUniqueID)).empty());
    }
}

}  // namespace

namespace {

// A store far larger than any player's: every fish loads, and the first frame runs.
TEST_F(TankTest, ATankOfTenThousandFishLoads) {
    auto& p = prefs();
    {
        // Groups the 20001 writes of the setup, one count and two values for each fish, so they
        // are not committed one at a time.
        engine::Prefs::Batch batch(p);
        p.SetInt(Keys::FishCount(tank), 10000);
        for (int i = 0; i < 10000; ++i) {
            p.SetInt(Keys::FishId(tank, i), i % 6);
            // Keeps the ids distinct although the four-digit part repeats after 9000 fish: fish 0
            // ends in 1000100 and fish 9000 in 1000101.
            p.SetString(Keys::FishUid(tank, i), tank + std::to_string(1000 + i % 9000) + std::to_string(100 + i / 9000));
        }
        batch.Commit();
    }
    FishTank& t = Open();
    h.Frames(1);
    ASSERT_EQ(t.AllFishes.size(), 10000u);
    // As many timers as fish means that no two share an id, and the count read last shows that
    // loading left it unchanged.
    std::set<std::string> timers;
    for (auto& f : t.AllFishes) timers.insert(LifeOf(f).FoodID);
    EXPECT_EQ(timers.size(), 10000u);
    EXPECT_EQ(p.GetInt(Keys::FishCount(tank)), 10000);
}

}  // namespace
