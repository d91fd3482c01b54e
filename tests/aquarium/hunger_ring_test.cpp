// The ring around a hungry fish's icon: full when it has just become hungry, one segment left
// just before it dies, one segment per hour between.
#include "aquarium/HungerRing.h"

#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;

constexpr float kHungryMs = 18000000, kDeathMs = 64800000;
constexpr float kSpan = 13 * 3600;

TEST(HungerRingFraction, IsFullWhenJustHungryAndNearlyEmptyJustBeforeDeath) {
    EXPECT_FLOAT_EQ(HungerRing::Fraction(kSpan, kHungryMs, kDeathMs), 1);
    EXPECT_FLOAT_EQ(HungerRing::Fraction(kSpan + 3600, kHungryMs, kDeathMs), 1) << "never more than full";
    EXPECT_NEAR(HungerRing::Fraction(kSpan / 2, kHungryMs, kDeathMs), 0.5f, 1e-6);
    EXPECT_LT(HungerRing::Fraction(1, kHungryMs, kDeathMs), 0.001f);
    EXPECT_FLOAT_EQ(HungerRing::Fraction(-10, kHungryMs, kDeathMs), 0);
    // The pictures: a started hour keeps its segment.
    EXPECT_EQ(HungerRing::Step(1, 13), 12);
    EXPECT_EQ(HungerRing::Step(12.01f / 13, 13), 12);
    EXPECT_EQ(HungerRing::Step(12.0f / 13, 13), 11);
    EXPECT_EQ(HungerRing::Step(0.0001f, 13), 0);
    EXPECT_EQ(HungerRing::Step(0, 13), 0);
}

TEST_F(TankTest, AHungryFishShowsTheRingForTheTimeItHasLeft) {
    struct Case {
        double hoursAgo;
        const char* picture;  // empty: no ring shown
    };
    const Case cases[] = {{4.9, ""},
                          {5 + 1 / 60.0, "art/fish/ring_13.svg"},
                          {11.5, "art/fish/ring_07.svg"},
                          {17 + 59 / 60.0, "art/fish/ring_01.svg"},
                          {18.5, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursAgo);
        SaveFish({0}, c.hoursAgo);
        FishTank& t = Reopen();
        h.Frames(2);
        engine::GameObject* ring = t.AllFishes.at(0)->FindChild("FeedIcon")->FindChild("HungerRing");
        ASSERT_NE(ring, nullptr);
        const std::string want = c.picture;
        EXPECT_EQ(ring->activeInHierarchy(), !want.empty());
        if (!want.empty()) {
            EXPECT_EQ(ring->GetComponent<engine::SpriteRenderer>()->sprite->path, want);
        }
    }
}

}  // namespace
