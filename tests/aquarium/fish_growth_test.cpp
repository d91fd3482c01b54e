// Fish that grow and fish with names: a bought fish is born young and saved with its birth in
// the purchase's transaction (with its discovery for the album); its drawn size follows its age across reloads; a fish saved
// before fish grew is grown; the birth and the name leave with the fish.
#include "aquarium/FishGrowth.h"
#include "aquarium/FishNames.h"
#include "core/Discoveries.h"
#include "scenes/SoundSetup.h"
#include "shell/GameSound.h"
#include "tests/aquarium/tank_fixture.h"

namespace aq_test {
namespace {

constexpr double kDay = 86400;

TEST(FishGrowthSize, SixtyPercentAtBirthFullAfterThreeDays) {
    struct Case {
        double days;
        float size;
    };
    for (Case c : {Case{-1, 0.6f}, Case{0, 0.6f}, Case{1.5, 0.8f}, Case{3, 1.0f}, Case{10, 1.0f}})
        EXPECT_FLOAT_EQ(FishGrowth::SizeAt(c.days), c.size) << c.days << " days";
}

class FishGrowthInTank : public TankTest {
protected:
    // The drawn size of a fish over its full size, once the pop-up and the first growth step ran.
    float Share(const engine::Ref<engine::GameObject>& fish) {
        h.Seconds(1.2f);
        const auto* g = fish->GetComponent<FishGrowth>();
        return fish->transform().localScale().x / g->FullScale;
    }
};

TEST_F(FishGrowthInTank, ABoughtFishIsBornYoungAndGrowsAcrossVisits) {
    FishTank& t = Open();
    const uint64_t commits = prefs().DurableCommits();
    t.CreateFish(0);
    EXPECT_EQ(prefs().DurableCommits(), commits + 1) << "the fish, its birth and its discovery: one transaction";
    EXPECT_TRUE(Discoveries::Found(prefs(), Discoveries::Kind::Fish, 0));
    t.CreatePlant(1);
    EXPECT_EQ(prefs().DurableCommits(), commits + 2);
    EXPECT_TRUE(Discoveries::Found(prefs(), Discoveries::Kind::Plant, 1));
    const std::string uid = FishOf(t.AllFishes[0]).MyUniqueID;
    EXPECT_EQ(prefs().GetString(Keys::FishBorn(tank, uid), ""), engine::TickStamp::ToText(h.clock().NowTicks()));
    EXPECT_NEAR(Share(t.AllFishes[0]), 0.6f, 1e-3);

    struct Case {
        double advanceDays;
        float share;
    };
    for (Case c : {Case{1.5, 0.8f}, Case{1.5, 1.0f}, Case{4, 1.0f}}) {
        h.AdvanceClock(c.advanceDays * kDay);
        FishTank& again = Reopen();
        ASSERT_EQ(again.AllFishes.size(), 1u);
        EXPECT_EQ(FishOf(again.AllFishes[0]).MyUniqueID, uid);
        EXPECT_NEAR(Share(again.AllFishes[0]), c.share, 2e-3) << "after " << c.advanceDays << " more days";
    }
}

TEST_F(FishGrowthInTank, AFishGrowingUpWhileWatchedRingsOnce) {
    scenes::AddGameSound(h.rt());
    FishTank& t = Open();
    t.CreateFish(0);
    Share(t.AllFishes[0]);
    GameSound* sound = GameSound::instance.get();
    ASSERT_NE(sound, nullptr);
    const int before = sound->SoundSrc1->playCount;
    for (int step = 0; step < 6; ++step) {  // three days of meals twelve hours apart
        LifeOf(t.AllFishes[0]).FinishedEating();
        h.AdvanceClock(0.5 * kDay + 60);
        h.Seconds(6);
        EXPECT_EQ(sound->SoundSrc1->playCount, before + (step == 5 ? 1 : 0)) << "after " << (step + 1) * 12 << " h";
    }
    h.Seconds(12);
    EXPECT_EQ(sound->SoundSrc1->playCount, before + 1);  // once
}

TEST_F(FishGrowthInTank, AFishSavedBeforeFishGrewIsGrownAndKeepsItsHungerRules) {
    SaveFish({1}, /*hoursAgo=*/6);
    FishTank& t = Open();
    ASSERT_EQ(t.AllFishes.size(), 1u);
    EXPECT_FALSE(t.AllFishes[0]->GetComponent<FishGrowth>()->AgeDays(h.clock().NowTicks()));
    EXPECT_NEAR(Share(t.AllFishes[0]), 1.0f, 1e-4);
    EXPECT_TRUE(LifeOf(t.AllFishes[0]).IsHungry()) << "growth leaves hunger alone";
    EXPECT_FALSE(prefs().TypeOf(Keys::FishBorn(tank, FishOf(t.AllFishes[0]).MyUniqueID)));
}

TEST_F(FishGrowthInTank, RemovingOrLosingAFishDropsItsBirthAndNameInTheSameTransaction) {
    FishTank& t = Open();
    for (int id : {0, 1, 2}) t.CreateFish(id);
    std::vector<std::string> uids;
    for (auto& f : t.AllFishes) {
        uids.push_back(FishOf(f).MyUniqueID);
        prefs().SetString(Keys::FishName(tank, uids.back()), "Fin" + std::to_string(uids.size()));
    }
    // Taken out by hand: one transaction for the list, the count, the birth and the name.
    const uint64_t commits = prefs().DurableCommits();
    engine::GameObject& first = *t.AllFishes[0];
    t.RemoveFishFromTank(first);
    rt().Destroy(first);
    EXPECT_EQ(prefs().DurableCommits(), commits + 1);
    EXPECT_FALSE(prefs().TypeOf(Keys::FishName(tank, uids[0])));
    EXPECT_FALSE(prefs().TypeOf(Keys::FishBorn(tank, uids[0])));
    EXPECT_EQ(FishNames::Read(prefs(), tank, uids[1]), "Fin2");

    // Died and removed with the dead-fish button: the same for each dead fish only.
    LifeOf(t.AllFishes[0]).WaitingForDeath = true;  // the second bought, first now
    t.RemoveDeadFishes();
    EXPECT_FALSE(prefs().TypeOf(Keys::FishName(tank, uids[1])));
    EXPECT_FALSE(prefs().TypeOf(Keys::FishBorn(tank, uids[1])));
    EXPECT_EQ(FishNames::Read(prefs(), tank, uids[2]), "Fin3");
    EXPECT_TRUE(prefs().TypeOf(Keys::FishBorn(tank, uids[2])));
}

TEST(FishNameRules, OneToTwelveCharactersTrimmed) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    for (Case c : {Case{"Bubbles", "Bubbles"}, Case{"  Fin  ", "Fin"}, Case{"", ""}, Case{"   ", ""},
                   Case{"ABCDEFGHIJKL", "ABCDEFGHIJKL"}, Case{"ABCDEFGHIJKLM", ""},
                   Case{"\xC3\x89lodie Fisch", "\xC3\x89lodie Fisch"}})
        EXPECT_EQ(FishNames::Tidy(c.typed), c.saved) << '"' << c.typed << '"';
}

}  // namespace
}  // namespace aq_test
