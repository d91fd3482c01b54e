// The tank summary read from the store agrees with what the loaded tank shows: who is fed,
// hungry or dead, and how dusty the glass is, for stored states the game and a damaged store
// can leave behind.
#include "aquarium/TankSummary.h"

#include <functional>

#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;

constexpr double kHour = 3600;
constexpr float kDustMs = 172800000;  // the fixture's dust delay

struct StoredFish {
    int id;
    double mealHoursAgo;  // < 0: no meal saved
    const char* mealText = nullptr;  // saved as is instead of a moment, when set
};

struct Case {
    const char* name;
    std::vector<StoredFish> fish;
    double dustHoursAgo;     // < 0: no dust moment saved
    double clockMoveHours;   // the wall clock moves by this after saving, before reading
    int fed, hungry, dead;
    int dustPercent;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SummaryAgreesWithTheTank : public TankTest, public ::testing::WithParamInterface<Case> {};

int64_t Ago(tk_test::Harness& h, double hours) {
    return h.clock().NowTicks() - static_cast<int64_t>(hours * kHour * engine::TickStamp::kTicksPerSecond);
}

TEST_P(SummaryAgreesWithTheTank, ForEveryStoredState) {
    const Case& c = GetParam();
    auto& p = prefs();
    if (!c.fish.empty()) p.SetInt(Keys::FishCount(tank), static_cast<int>(c.fish.size()));
    for (size_t i = 0; i < c.fish.size(); ++i) {
        const StoredFish& f = c.fish[i];
        const int at = static_cast<int>(i);
        std::string uid = tank + std::to_string(4000 + i) + "123";
        p.SetInt(Keys::FishId(tank, at), f.id);
        p.SetString(Keys::FishUid(tank, at), uid);
        std::string text = f.mealText ? f.mealText : engine::TickStamp::ToText(Ago(h, f.mealHoursAgo));
        if (f.mealText || f.mealHoursAgo >= 0) {
            p.SetString(Keys::FoodTime(tank, uid), text);
            p.SetString(Keys::FoodTimeDeath(tank, uid), text);
        }
    }
    if (c.dustHoursAgo >= 0) p.SetString(Keys::DustTime(tank), engine::TickStamp::ToText(Ago(h, c.dustHoursAgo)));
    h.AdvanceClock(c.clockMoveHours * kHour);

    TankSummary::Rules rules;
    rules.knownFish = 6;
    rules.dustMs = kDustMs;
    const TankSummary s = TankSummary::Read(p, tank, h.clock().NowTicks(), rules);
    EXPECT_EQ(s.fed, c.fed);
    EXPECT_EQ(s.hungry, c.hungry);
    EXPECT_EQ(s.dead, c.dead);
    EXPECT_EQ(s.fish, c.fed + c.hungry + c.dead);
    EXPECT_EQ(s.DustPercent(), c.dustPercent);

    // The tank itself, opened over the same store at the same moment.
    FishTank& t = Open();
    h.Frames(1);
    int fed = 0, hungry = 0, dead = 0, shown = 0;
    for (auto& r : t.AllFishes) {
        if (!r) continue;
        ++shown;
        FishBehaviour& life = LifeOf(r);
        if (life.WaitingForDeath) ++dead;
        else if (life.IsHungry()) ++hungry;
        else ++fed;
    }
    EXPECT_EQ(shown, s.fish);
    EXPECT_EQ(fed, s.fed);
    EXPECT_EQ(hungry, s.hungry);
    EXPECT_EQ(dead, s.dead);
    Dust& d = *rt().FindObjectOfType<Dust>();
    float dust = d.IsReady() ? 1.0f : 1.0f - d.SecondRemaining / (d.msToWait / 1000.0f);
    EXPECT_NEAR(dust, s.dust, 0.001f);
}

const Case kCases[] = {
    {"NoKeysAtAll", {}, -1, 0, 0, 0, 0, 0},
    {"FedHungryAndDead", {{0, 1}, {1, 6}, {2, 20}}, 24, 0, 1, 1, 1, 50},
    {"JustBeforeAndAfterFiveHours", {{0, 4.99}, {0, 5.01}}, 0, 0, 1, 1, 0, 0},
    {"ClockSetBackThirtyHours", {{0, 4}, {3, 17.9}}, 1, -30, 2, 0, 0, 0},
    {"ClockForwardKillsTheHungry", {{0, 4}, {3, 10}}, 1, 9, 0, 1, 1, 21},
    {"MealOfGarbageIsJustFed", {{0, 0, "not a time"}, {1, 0, "7"}}, -1, 0, 2, 0, 0, 0},
    {"NoMealSavedIsJustFed", {{4, -1}}, -1, 30, 1, 0, 0, 0},
    {"UnknownCatalogueIdIsNotAFish", {{99, 20}, {-1, 20}, {5, 20}}, 49, 0, 0, 0, 1, 100},
};

INSTANTIATE_TEST_SUITE_P(Stored, SummaryAgreesWithTheTank, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST_F(TankTest, TheSummaryNamesTheNextHungerAndTheNextDeath) {
    // Fed 1 h and 3 h ago, and one hungry fish fed 10 h ago: the next to be hungry is the one
    // fed 3 h ago (in 2 h), the next to die the hungry one (in 8 h).
    auto& p = prefs();
    p.SetInt(Keys::FishCount(tank), 3);
    const double ago[] = {1, 3, 10};
    for (int i = 0; i < 3; ++i) {
        std::string uid = tank + std::to_string(5000 + i) + "321";
        p.SetInt(Keys::FishId(tank, i), 0);
        p.SetString(Keys::FishUid(tank, i), uid);
        p.SetString(Keys::FoodTime(tank, uid), engine::TickStamp::ToText(Ago(h, ago[i])));
        p.SetString(Keys::FoodTimeDeath(tank, uid), engine::TickStamp::ToText(Ago(h, ago[i])));
    }
    TankSummary::Rules rules;
    rules.knownFish = 6;
    const int64_t now = h.clock().NowTicks();
    TankSummary s = TankSummary::Read(p, tank, now, rules);
    ASSERT_TRUE(s.nextHungry && s.nextDeath);
    EXPECT_NEAR(s.secondsToNextHungry, 2 * kHour, 1);
    EXPECT_NEAR(s.secondsToNextDeath, 8 * kHour, 1);
    EXPECT_EQ(*s.nextHungry, static_cast<uint64_t>(Ago(h, -2)));
    EXPECT_EQ(*s.nextDeath, static_cast<uint64_t>(Ago(h, -8)));

    // A clock set back a day: no time passes, so the full delays are left, from the same moments.
    s = TankSummary::Read(p, tank, now - static_cast<int64_t>(24 * kHour) * engine::TickStamp::kTicksPerSecond, rules);
    EXPECT_NEAR(s.secondsToNextHungry, 5 * kHour, 1);
    EXPECT_NEAR(s.secondsToNextDeath, 18 * kHour, 1);
    EXPECT_EQ(*s.nextHungry, static_cast<uint64_t>(Ago(h, -4)));
}

}  // namespace
