// Saved keys, TickStamps and the wallet.
#include <gtest/gtest.h>

#include <climits>

#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/ui.h"
#include "tests/support/harness.h"

// The parts are joined with nothing between them, so a food key repeats the tank name: the uid
// Reef4821377 already begins with it. Different parts can also meet in one key: tank "Reef" with
// index 12 and tank "Reef1" with index 2 would both give FISHIDReef12.
TEST(SavedKeys, ComposeWithoutSeparators) {
    struct Case { std::string got, want; };
    const Case cases[] = {
        {Keys::FishId("Reef", 2), "FISHIDReef2"},
        {Keys::FishUid("Reef", 10), "FISHUIDReef10"},
        {Keys::FoodTime("Reef", "Reef4821377"), "FOODTIMEReefReef4821377"},
        {Keys::FoodTimeDeath("Reef", "Reef4821377"), "FOODTIMEReefReef4821377DEATH"},
        {Keys::TankNames(0), "TANKNAMES0"},
        {Keys::SandLock(4), "SANDLOCK4"},
        {Keys::PlantSortId("My Tank", 0), "PLANTSORTIDMy Tank0"},
        {Keys::DustTime("Reef"), "DustTimeReef"},
        {Keys::AccessSize("Reef", 49), "ACCESSSIZEReef49"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// The store supplies no defaults here: each read passes its own fallback. The literals on the
// right pin those constants, so a changed default fails this test.
TEST(SavedKeys, EmptyStoreReadsTheFirstRunDefaults) {
    tk_test::Harness h;
    auto& p = h.prefs();
    EXPECT_EQ(p.GetInt(Keys::kCoins, Keys::kDefaultCoins), 100);
    EXPECT_EQ(p.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots), 3);
    EXPECT_EQ(p.GetInt(Keys::kTankCount, 0), 0);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::kFishFood, Keys::kDefaultFishFood), 1.0f);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::kVolumeBgm, Keys::kDefaultVolume), 1.0f);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::kVolumeSfx, Keys::kDefaultVolume), 1.0f);
    EXPECT_EQ(p.GetString(Keys::kAdTypes, Keys::kDefaultAdTypes), "PA");
    for (const char* flag : {Keys::kMainGuide, Keys::kTankGuide1, Keys::kTankGuide2, Keys::kFeedGuide01,
                             Keys::kEditGuide01, Keys::kFeedInfo, Keys::kRemoveInfo, Keys::kCleanInfo})
        EXPECT_EQ(p.GetInt(flag, 0), 0) << flag;
}

// Pins the text form of a moment: ticks counted from the first moment of year 1, in plain decimal.
// With another unit or origin, texts already saved would read as different moments.
TEST(TickStamp, RoundTripsLocalTimeAsEighteenDigits) {
    engine::DateTime dt{2026, 12, 23, 21, 15, 30};
    int64_t ticks = engine::TickStamp::FromDateTime(dt);
    std::string text = engine::TickStamp::ToText(ticks);
    EXPECT_EQ(text.size(), 18u);
    EXPECT_EQ(text, "639336573300000000");
    auto back = engine::TickStamp::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, static_cast<uint64_t>(ticks));
    EXPECT_EQ(engine::TickStamp::ToDateTime(ticks), dt);
    EXPECT_EQ(engine::TickStamp::FromDateTime({1, 1, 1, 0, 0, 0}), 0);
    // 12,345,678 ticks at 10,000 to the millisecond are 1234.5678 ms, and the fraction is dropped,
    // not rounded.
    EXPECT_EQ(engine::TickStamp::ElapsedMs(*back, ticks + 12'345'678), 1234);
}

TEST(TickStamp, ParseRejectsAnythingButPlainDigits) {
    for (const char* bad : {"", "-5", "+5", "12a", " 12", "1.5", "99999999999999999999999"})
        EXPECT_FALSE(engine::TickStamp::Parse(bad)) << bad;
    // The result is unsigned, so the largest 64-bit value still parses, while the 23-digit text
    // above is refused instead of wrapping.
    EXPECT_EQ(*engine::TickStamp::Parse("18446744073709551615"), UINT64_MAX);
}

TEST(TickStamp, SystemClockIsLocalAndCurrent) {
    engine::SystemWallClock clock;
    // Read between two readings of the same second, so that the turn of an hour cannot fall in
    // between.
    std::time_t now = 0;
    engine::DateTime dt;
    do {
        now = std::time(nullptr);
        dt = clock.NowLocal();
    } while (std::time(nullptr) != now);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(dt.year, local.tm_year + 1900);
    EXPECT_EQ(dt.hour, local.tm_hour);
}

TEST(CoinCounter, WalletEdgeCases) {
    tk_test::Harness h;
    // CoinValue is static and outlives a harness, so a value left by an earlier test has to be
    // cleared first.
    CoinCounter::CoinValue = 0;
    EXPECT_EQ(CoinCounter::CoinValue, 0);  // nothing shown yet in this run

    CoinCounter::AddCoins(h.rt(), 50);
    EXPECT_EQ(h.prefs().GetInt(Keys::kCoins, -1), 150);
    EXPECT_EQ(CoinCounter::CoinValue, 0);  // the store changes, the cache waits for a display

    auto& label = h.rt().CreateObject("Coins");
    // Inactive while its components are added, so that the first refresh comes from
    // SetActive(true) and not from adding the counter.
    label.SetActive(false);
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<CoinCounter>();
    label.SetActive(true);  // a display refreshes when shown
    EXPECT_EQ(CoinCounter::CoinValue, 150);
    EXPECT_EQ(text.text, "150");

    CoinCounter::RemoveCoins(h.rt(), 200);  // no bound test
    CoinCounter::RefreshAll(h.rt());
    EXPECT_EQ(text.text, "-50");
    EXPECT_EQ(CoinCounter::CoinValue, -50);
}

// The balance stops at the int's ends: a reward to a balance near the top never wraps negative,
// and a spend never wraps a balance near the bottom round to a fortune.
TEST(CoinCounter, EveryChangeSaturatesAtTheIntsEnds) {
    struct Case { int balance; bool add; int coins; int want; };
    const Case cases[] = {
        {INT_MAX - 10, true, 25, INT_MAX},
        {INT_MAX, true, INT_MAX, INT_MAX},
        {INT_MIN + 5, false, 10, INT_MIN},
        {0, false, INT_MIN, INT_MAX},  // spending a negative amount is a gain, and it too stops
        {-20, true, INT_MIN, INT_MIN},
        {40, false, 15, 25},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so no balance carries over. In the fourth case 0 - INT_MIN
        // is 2147483648, one more than INT_MAX, which plain int arithmetic cannot hold.
        tk_test::Harness h;
        h.prefs().SetInt(Keys::kCoins, c.balance);
        const int got = c.add ? CoinCounter::AddCoins(h.rt(), c.coins) : CoinCounter::RemoveCoins(h.rt(), c.coins);
        EXPECT_EQ(got, c.want) << c.balance << (c.add ? " + " : " - ") << c.coins;
        EXPECT_EQ(h.prefs().GetInt(Keys::kCoins, 0), c.want);
    }
}

// Here the label is active from the start, so adding the counter is enough to show the balance,
// which is the default because the test saves no coins.
TEST(CoinCounter, EmptyStoreShowsOneHundred) {
    tk_test::Harness h;
    CoinCounter::CoinValue = 0;
    auto& label = h.rt().CreateObject("Coins");
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<CoinCounter>();
    EXPECT_EQ(text.text, "100");
    EXPECT_EQ(CoinCounter::CoinValue, 100);
}

// Reads a static's initial value, so nothing run earlier in the same process may have assigned
// FishTank.
TEST(CommonVars, CurrentTankStartsAsTank02) { EXPECT_EQ(CommonVars::FishTank, "Tank02"); }
