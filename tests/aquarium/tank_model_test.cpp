// The tank model: loading, buying, the save pass, removals, draw orders and unknown saved ids.
#include <cmath>

#include "aquarium/Acces.h"
#include "aquarium/FishGrowth.h"
#include "aquarium/Plant.h"
#include "engine/render.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;
using engine::Vec3;

// The object must carry a SpriteRenderer, since the pointer is used without a check.
int Order(engine::GameObject* o) { return o->GetComponent<engine::SpriteRenderer>()->sortingOrder; }

TEST_F(TankTest, ANewTankLoadsEmptyAndNumbersDecorationsFromFive) {
    FishTank& t = Open();
    EXPECT_EQ(t.FishTankName, "Reef");
    EXPECT_TRUE(t.AllFishes.empty());
    EXPECT_TRUE(t.AllPlant.empty());
    EXPECT_TRUE(t.AllAccess.empty());
    EXPECT_EQ(t.LastIndex, 5);

    engine::GameObject* plant = t.CreatePlant(1);
    engine::GameObject* rock = t.CreateAccess(0);
    ASSERT_TRUE(plant && rock);
    // Plants and accessories take their draw orders from one shared counter: the plant gets 5, so
    // the rock bought next gets 6, not 5.
    EXPECT_EQ(Order(plant), 5);
    EXPECT_EQ(Order(rock), 6);
    EXPECT_EQ(plant->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "plants");
    // The keys are read straight after buying, with no save call between, so creating a decoration
    // must itself write the count and the item's keys.
    EXPECT_EQ(prefs().GetInt(Keys::PlantCount("Reef")), 1);
    EXPECT_EQ(prefs().GetInt(Keys::AccessCount("Reef")), 1);
    EXPECT_EQ(prefs().GetInt(Keys::PlantId("Reef", 0)), 1);
    EXPECT_EQ(prefs().GetInt(Keys::AccessSortId("Reef", 0)), 6);
    EXPECT_FLOAT_EQ(prefs().GetFloat(Keys::PlantPosY("Reef", 0)), Catalogue::kPlantY);
}

// The rule is the smaller of 5 and the lowest saved order, so saved orders can pull LastIndex
// below 5 but never raise it.
TEST_F(TankTest, LoadingTakesTheLowestSavedDrawOrder) {
    struct Case {
        std::vector<int> orders;  // two plants, then one accessory
        int lastIndex;
    };
    // Traced: min(5, 5, 6, 7) is 5; min(5, 5, 3, 7) is 3; min(5, 9, 8, 12) stays 5 although the
    // lowest saved order is 8.
    for (const Case& c : {Case{{5, 6, 7}, 5}, Case{{5, 3, 7}, 3}, Case{{9, 8, 12}, 5}}) {
        auto& p = prefs();  // the store is opened anew by every reopen
        // The purchase that ends each pass raises the count to 3. Setting it back to 2 puts that
        // plant behind the count; otherwise the one bought at order 3 in the second pass would
        // pull the third pass down from 5 to 3.
        p.SetInt(Keys::PlantCount(tank), 2);
        p.SetInt(Keys::AccessCount(tank), 1);
        for (int i = 0; i < 2; ++i) {
            p.SetInt(Keys::PlantId(tank, i), 0);
            p.SetInt(Keys::PlantSortId(tank, i), c.orders[static_cast<size_t>(i)]);
        }
        p.SetInt(Keys::AccessId(tank, 0), 0);
        p.SetInt(Keys::AccessSortId(tank, 0), c.orders[2]);
        FishTank& t = Reopen();
        EXPECT_EQ(t.LastIndex, c.lastIndex) << c.orders[0] << "," << c.orders[1] << "," << c.orders[2];
        EXPECT_EQ(Order(t.AllPlant[1].get()), c.orders[1]);
        // In the first case this is 5, the order the first saved plant already has, so draw orders
        // are not unique.
        EXPECT_EQ(Order(t.CreatePlant(0)), c.lastIndex) << "the next one bought takes LastIndex";
    }
}

TEST_F(TankTest, SavedDecorationsComeBackWhereTheyWere) {
    auto& p = prefs();
    p.SetInt(Keys::PlantCount(tank), 1);
    p.SetInt(Keys::PlantId(tank, 0), 2);
    p.SetFloat(Keys::PlantPosX(tank, 0), -3.25f);
    p.SetFloat(Keys::PlantPosY(tank, 0), -3.5f);
    p.SetFloat(Keys::PlantSize(tank, 0), 1.4f);
    p.SetInt(Keys::PlantSortId(tank, 0), 8);
    p.SetInt(Keys::AccessCount(tank), 1);
    p.SetInt(Keys::AccessId(tank, 0), 0);  // every other key missing: the defaults
    FishTank& t = Open();
    engine::GameObject* plant = t.AllPlant[0].get();
    EXPECT_EQ(plant->GetComponent<Plant>()->MyId, 2);
    // Only x and y are stored; the depth comes from the catalogue constant for every decoration.
    EXPECT_EQ(plant->transform().position(), Vec3(-3.25f, -3.5f, Catalogue::kDecorZ));
    EXPECT_EQ(plant->transform().localScale(), Vec3(1.4f));
    engine::GameObject* acc = t.AllAccess[0].get();
    EXPECT_EQ(acc->GetComponent<Acces>()->MyId, 0);
    // One missing key has two defaults: the sprite is drawn at 1, while the LastIndex rule reads
    // 0, giving min(5, 8, 0) = 0.
    EXPECT_EQ(Order(acc), 1);
    EXPECT_EQ(t.LastIndex, 0) << "a missing draw order counts as 0 for LastIndex";
    EXPECT_EQ(acc->transform().localScale(), Vec3(1)) << "the template's scale";
}

TEST_F(TankTest, BuyingThreeFishThenRemovingTheFirstShiftsTheRest) {
    FishTank& t = Open();
    std::vector<std::string> uids;
    for (int id : {1, 3, 4}) {
        engine::GameObject* f = t.CreateFish(id);
        ASSERT_TRUE(f);
        uids.push_back(f->GetComponent<Fish>()->MyUniqueID);
    }
    auto& p = prefs();
    EXPECT_EQ(p.GetInt(Keys::FishCount("Reef")), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.GetString(Keys::FishUid("Reef", i)), uids[static_cast<size_t>(i)]);
        const std::string& u = uids[static_cast<size_t>(i)];
        // The id is the tank name, then four digits, then three: for "Reef" that is 4 + 7
        // characters. The fixed offsets below hold only for a four-letter name.
        ASSERT_EQ(u.size(), 4u + 7u) << u;
        EXPECT_EQ(u.substr(0, 4), "Reef");
        // The upper bounds differ in form because an integer draw leaves out its upper end:
        // Range(1000, 10000) gives at most 9999, and Range(100, 999) at most 998.
        int first = std::stoi(u.substr(4, 4)), second = std::stoi(u.substr(8, 3));
        EXPECT_TRUE(first >= 1000 && first <= 9999 && second >= 100 && second <= 998) << u;
    }

    engine::GameObject* first = t.AllFishes[0].get();
    // This call takes the fish off the list and saves, but leaves the object alive, so the caller
    // destroys it afterwards. RemoveItemFromTank, for decorations, destroys the object itself.
    t.RemoveFishFromTank(*first);
    rt().Destroy(*first);
    EXPECT_EQ(t.AllFishes.size(), 2u);
    EXPECT_EQ(p.GetInt(Keys::FishCount("Reef")), 2);
    EXPECT_EQ(p.GetInt(Keys::FishId("Reef", 0)), 3);
    EXPECT_EQ(p.GetString(Keys::FishUid("Reef", 0)), uids[1]);
    EXPECT_EQ(p.GetInt(Keys::FishId("Reef", 1)), 4);
    // The save pass rewrites positions 0 to count - 1 and clears nothing behind them: ids 1, 3, 4
    // become 3, 4 with a stale 4 left at position 2. Readers must therefore stop at the count.
    EXPECT_EQ(p.GetInt(Keys::FishId("Reef", 2)), 4) << "the old last position keeps its old values";
    EXPECT_EQ(p.GetString(Keys::FishUid("Reef", 2)), uids[2]);

    engine::GameObject& stranger = rt().CreateObject("not a fish of this tank");
    t.RemoveFishFromTank(stranger);
    EXPECT_EQ(p.GetInt(Keys::FishCount("Reef")), 2) << "only a fish of the tank lowers the count";
}

TEST_F(TankTest, PlacingAFishDrawsScaleThenPointThenHeadingThenUniqueId) {
    FishTank& t = Open();
    // The generator is copied after the tank has opened and before the fish is made, so both start
    // from the same state. One draw added, dropped or moved in CreateFish shifts all later values
    // and fails this test.
    engine::Random predict = rt().random;  // the same sequence, drawn in the game's order
    engine::GameObject* f = t.CreateFish(2);
    // Speed is drawn before everything the test's name lists.
    float speed = predict.Range(1.0f, 2.0f);
    float endScale = predict.Range(0.9f, 1.3f);
    // Declarators in one declaration are evaluated left to right, so x, y and z are drawn in that
    // order. As arguments of one function call their order would not be fixed.
    float x = predict.Range(-7.0f, 7.0f), y = predict.Range(-2.8f, 3.6f), z = predict.Range(0.0f, 4.0f);
    int r = predict.Range(0, 10);
    int a = predict.Range(1000, 10000), b = predict.Range(100, 999);

    Fish& fish = *f->GetComponent<Fish>();
    EXPECT_FLOAT_EQ(fish.Speed, speed);
    EXPECT_EQ(fish.MyUniqueID, "Reef" + std::to_string(a) + std::to_string(b));
    EXPECT_EQ(fish.MyId, 2);
    Vec3 pos = f->transform().position();
    EXPECT_NEAR(pos.x, x, 1e-4);
    EXPECT_NEAR(pos.y, y, 1e-4);
    EXPECT_NEAR(pos.z, z, 1e-4);
    // The draw gives 0 to 9, so 0, 1 and 2 face the fish towards +x and the other seven towards
    // -x.
    EXPECT_NEAR(f->transform().forward().x, r <= 2 ? 1.0f : -1.0f, 1e-5);
    EXPECT_EQ(f->transform().localScale(), Vec3(0)) << "it pops up from nothing";
    h.Seconds(0.6f);
    // Its drawn size is its size once grown; a newborn shows at the young share of it.
    EXPECT_FLOAT_EQ(f->GetComponent<FishGrowth>()->FullScale, endScale);
    EXPECT_NEAR(f->transform().localScale().x, endScale * FishGrowth::kYoungSize, 1e-5);
}

TEST_F(TankTest, ReloadingKeepsSpeciesAndIdButDrawsSizePlaceAndHeadingAnew) {
    FishTank& t = Open();
    for (int i = 0; i < 12; ++i) t.CreateFish(i % 6);
    h.Seconds(0.6f);
    // Ids and places are copied out before the reopen, so nothing of the first tank is read after
    // it.
    std::vector<std::pair<int, std::string>> saved;
    std::vector<Vec3> places;
    for (auto& f : t.AllFishes) {
        saved.emplace_back(FishOf(f).MyId, FishOf(f).MyUniqueID);
        places.push_back(f->transform().position());
    }
    FishTank& again = Reopen();
    h.Seconds(0.2f);
    ASSERT_EQ(again.AllFishes.size(), saved.size());
    int moved = 0, headings[2] = {0, 0};
    for (size_t i = 0; i < saved.size(); ++i) {
        auto& f = again.AllFishes[i];
        EXPECT_EQ(FishOf(f).MyId, saved[i].first);
        EXPECT_EQ(FishOf(f).MyUniqueID, saved[i].second);
        float s = f->GetComponent<FishGrowth>()->FullScale;
        EXPECT_TRUE(s >= 0.9f && s <= 1.3f) << s;
        // A new random place can fall close to the old one by chance, so the test asks for 10 of
        // the 12 fish to have moved, not all.
        if (glm::length(f->transform().position() - places[i]) > 0.5f) ++moved;
        float across = f->transform().forward().x;
        EXPECT_NEAR(std::fabs(across), 1.0f, 1e-3) << "only +90 or -90 about the vertical";
        // The comparison serves as the index: 1 counts fish facing +x, 0 those facing -x. Only the
        // -x count is checked below, as a bought fish faces +x on just 3 draws in 10 and twelve
        // fish can by chance show none.
        ++headings[across > 0];
    }
    EXPECT_GE(moved, 10);
    EXPECT_GT(headings[0], 0);
}

TEST_F(TankTest, ADemoTankShowsFiveFishThatNeverGetHungryAndSavesNothing) {
    type = ::TankType::Demo;
    FishTank& t = Open();
    ASSERT_EQ(t.AllFishes.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FishOf(t.AllFishes[static_cast<size_t>(i)]).MyId, i);
        // The hunger behaviour is switched off, which is why 30 hours, well past the 5 hours to
        // hunger and 18 to death, change nothing below.
        EXPECT_FALSE(LifeOf(t.AllFishes[static_cast<size_t>(i)]).enabled());
    }
    h.AdvanceClock(30 * 3600);
    h.Frames(3);
    for (auto& f : t.AllFishes) {
        EXPECT_FALSE(LifeOf(f).IsHungry());
        EXPECT_FALSE(LifeOf(f).WaitingForDeath);
    }
    // Only the dust moment, and the free sands the tank screen's start unlocks on every visit.
    for (const auto& [key, value] : prefs().All())
        EXPECT_TRUE(key.rfind("DustTime", 0) == 0 || key.rfind("SANDLOCK", 0) == 0 ||
                    key.rfind("FOUNDSAND", 0) == 0 || key == Keys::kLatestMoment)
            << key << ": a demo tank saves nothing of its fish";
}

TEST_F(TankTest, RemovingADecorationSavesAndDestroysOnlyOwnItems) {
    FishTank& t = Open();
    engine::GameObject* a = t.CreatePlant(0);
    t.CreatePlant(1);
    t.CreatePlant(2);
    // The Ref turns false once its object is gone, so it can be tested after the removal, when the
    // raw pointer may no longer be used.
    engine::Ref<engine::GameObject> ref(a);
    t.RemoveItemFromTank(*a);
    // A frame runs before the Ref is read, so the check also holds if destruction waits for the
    // end of the frame.
    h.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(prefs().GetInt(Keys::PlantCount(tank)), 2);
    EXPECT_EQ(prefs().GetInt(Keys::PlantId(tank, 0)), 1);
    EXPECT_EQ(prefs().GetInt(Keys::PlantId(tank, 1)), 2);
    EXPECT_EQ(prefs().GetInt(Keys::PlantId(tank, 2)), 2) << "position 2 keeps its old values";

    engine::GameObject& other = rt().CreateObject("other");
    engine::Ref<engine::GameObject> otherRef(other);
    t.RemoveItemFromTank(other);
    h.Frames(1);
    EXPECT_TRUE(otherRef) << "not a decoration of this tank: nothing happens";
    EXPECT_EQ(prefs().GetInt(Keys::PlantCount(tank)), 2);
}

TEST_F(TankTest, GetPointsStaysInsideTheTank) {
    FishTank& t = Open();
    // The minimum starts far above and the maximum far below any point, so the first point sets
    // both.
    Vec3 mn(1e9f), mx(-1e9f);
    for (int i = 0; i < 2000; ++i) {
        Vec3 p = t.GetPoints();
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    EXPECT_GE(mn.x, -7.0f);
    EXPECT_LE(mx.x, 7.0f);
    EXPECT_GE(mn.y, -2.8f - 1e-5f);
    EXPECT_LE(mx.y, 3.6f + 1e-5f);
    EXPECT_GE(mn.z, 0.0f);
    EXPECT_LE(mx.z, 4.0f);
    // The bounds above would also pass for a point that never changes; these two lines demand
    // spread. With even draws about 1 in 28 points lies below -6.5 and 1 in 20 above 3.8, so 2000
    // points make a chance failure negligible.
    EXPECT_LT(mn.x, -6.5f);
    EXPECT_GT(mx.z, 3.8f);
}

// ---- saved entries that the catalogue does not know

TEST_F(TankTest, AnUnknownSavedFishIsHiddenButKeptInItsPlace) {
    SaveFish({0, 99, 1});
    FishTank& t = Open();
    ASSERT_EQ(t.AllFishes.size(), 2u);
    EXPECT_EQ(t.HiddenFishCount(), 1);
    // Indexes in AllFishes and saved positions part ways after a hidden entry: the fish at index 1
    // here is saved at position 2.
    EXPECT_EQ(FishOf(t.AllFishes[1]).MyId, 1);
    EXPECT_TRUE(h.log().Contains("catalogue id 99"));
    std::string hiddenUid = prefs().GetString(Keys::FishUid(tank, 1));

    // The new fish must be saved behind all three stored entries, the hidden one included.
    // Counting only the two shown fish would write it over position 2.
    t.CreateFish(3);
    auto& p = prefs();
    EXPECT_EQ(p.GetInt(Keys::FishCount(tank)), 4);
    std::vector<int> ids;
    for (int i = 0; i < 4; ++i) ids.push_back(p.GetInt(Keys::FishId(tank, i)));
    EXPECT_EQ(ids, (std::vector<int>{0, 99, 1, 3})) << "no item duplicated or dropped";
    EXPECT_EQ(p.GetString(Keys::FishUid(tank, 1)), hiddenUid);

    engine::GameObject* first = t.AllFishes[0].get();
    t.RemoveFishFromTank(*first);
    rt().Destroy(*first);
    ids.clear();
    for (int i = 0; i < 3; ++i) ids.push_back(p.GetInt(Keys::FishId(tank, i)));
    // Removing shown fish 0 moves the hidden entry from position 1 to 0, and its unique id must
    // move with it.
    EXPECT_EQ(ids, (std::vector<int>{99, 1, 3}));
    EXPECT_EQ(p.GetString(Keys::FishUid(tank, 0)), hiddenUid);

    FishTank& again = Reopen();
    EXPECT_EQ(again.AllFishes.size(), 2u);
    EXPECT_EQ(again.HiddenFishCount(), 1);
}

TEST_F(TankTest, AnUnknownSavedDecorationKeepsAllItsKeysAsTheyWere) {
    auto& p = prefs();
    p.SetInt(Keys::PlantCount(tank), 3);
    p.SetInt(Keys::PlantId(tank, 0), 1);
    p.SetFloat(Keys::PlantPosY(tank, 0), -3.4f);
    p.SetFloat(Keys::PlantSize(tank, 0), 1.2f);
    p.SetInt(Keys::PlantSortId(tank, 0), 7);
    p.SetInt(Keys::PlantId(tank, 1), -4);  // unknown; PLANTPOSY and PLANTSIZE never written
    p.SetFloat(Keys::PlantPosX(tank, 1), 2.5f);
    p.SetInt(Keys::PlantSortId(tank, 1), 1);
    p.SetInt(Keys::PlantId(tank, 2), 0);
    p.SetInt(Keys::PlantSortId(tank, 2), 8);
    FishTank& t = Open();
    ASSERT_EQ(t.AllPlant.size(), 2u);
    EXPECT_EQ(t.HiddenDecorationCount(), 1);
    // The shown plants give min(5, 7, 8) = 5; counting the hidden one's order of 1 would give 1.
    EXPECT_EQ(t.LastIndex, 5) << "only shown decorations take part in the draw-order rule";

    t.RemoveItemFromTank(*t.AllPlant[0].get());  // the hidden one moves down to position 0
    EXPECT_EQ(p.GetInt(Keys::PlantCount(tank)), 2);
    EXPECT_EQ(p.GetInt(Keys::PlantId(tank, 0)), -4);
    EXPECT_FLOAT_EQ(p.GetFloat(Keys::PlantPosX(tank, 0)), 2.5f);
    EXPECT_EQ(p.GetInt(Keys::PlantSortId(tank, 0)), 1);
    // Position 0 held the removed plant's height and size. Moving the hidden entry there must
    // delete those two keys, not just skip them, or it would take on -3.4 and 1.2.
    EXPECT_FALSE(p.Has(Keys::PlantPosY(tank, 0))) << "absent as it was, not the removed plant's";
    EXPECT_FALSE(p.Has(Keys::PlantSize(tank, 0)));
    EXPECT_EQ(p.GetInt(Keys::PlantId(tank, 1)), 0);
    EXPECT_EQ(p.GetInt(Keys::PlantSortId(tank, 1)), 8);

    t.CreatePlant(2);
    EXPECT_EQ(p.GetInt(Keys::PlantId(tank, 0)), -4);
    EXPECT_EQ(p.GetInt(Keys::PlantId(tank, 2)), 2);
}

TEST_F(TankTest, BuyingAnIdOutsideTheCatalogueBuysNothing) {
    FishTank& t = Open();
    // Fish ids run from 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(t.CreateFish(6), nullptr);
    EXPECT_EQ(t.CreatePlant(-1), nullptr);
    EXPECT_EQ(t.CreateAccess(3), nullptr);
    // The whole store is searched, so a count, an item key or a discovery written before the id
    // was refused would show up here.
    for (const auto& [key, value] : prefs().All())
        EXPECT_TRUE(key.rfind("DustTime", 0) == 0 || key == Keys::kLatestMoment || key == Keys::kAlbumRead) << key;
}

}  // namespace
