// Fish hunger, eating and death on the wall clock, the dead-fish report, and floating food.
#include "aquarium/FishAnimation.h"
#include "aquarium/FishBellyUp.h"
#include "engine/log.h"
#include "tests/aquarium/tank_fixture.h"

namespace {

using aq_test::TankTest;
using engine::Vec3;

// Three units meet in these tests: SaveFish takes hours, AdvanceClock takes seconds, and saved
// moments are ticks, so a moment in the past is the clock's ticks minus seconds times
// kTicksPerSecond.
constexpr double kHour = 3600;

TEST_F(TankTest, TheStateFollowsTheTimeSinceTheLastMeal) {
    struct Case {
        double hoursAgo;
        bool hungry, dead;
    };
    // One minute either side of the 5-hour hunger limit, then one minute past the 18-hour death
    // limit. The last case expects hungry and dead together: death does not clear the hunger.
    const Case cases[] = {{4 + 59 / 60.0, false, false}, {5 + 1 / 60.0, true, false}, {18 + 1 / 60.0, true, true}};
    for (const Case& c : cases) {
        SaveFish({0}, c.hoursAgo);
        FishTank& t = Reopen();
        // Cleared after the tank is reopened and before its first frame, so that the count of
        // "Dead" below belongs to this case alone and not to an earlier turn of the loop.
        h.log().Clear();
        h.Frames(1);
        auto& f = t.AllFishes.at(0);
        FishBehaviour& life = LifeOf(f);
        SCOPED_TRACE(c.hoursAgo);
        EXPECT_EQ(life.IsHungry(), c.hungry);
        EXPECT_EQ(life.WaitingForDeath, c.dead) << "death comes in the first frame";
        EXPECT_EQ(h.log().Count("Dead"), c.dead ? 1 : 0);
        // Hunger alone does not show the icon. In the 18-hour case IsHungry is true, yet the icon
        // must be hidden.
        EXPECT_EQ(life.FeedIcon->activeSelf(), c.hungry && !c.dead);
        EXPECT_EQ(FishOf(f).enabled(), !c.dead);
        engine::GameObject* panel = rt().FindObject("Deadpanel", true);
        EXPECT_FALSE(panel->activeSelf());
        h.Seconds(1.0f);
        EXPECT_EQ(panel->activeSelf(), c.dead) << "the report comes 1 second after the tank opens";
        if (c.dead) {
            EXPECT_EQ(t.deadCount_txt->text, "1 Fishes");
        }
    }
}

TEST_F(TankTest, ANewFishIsFedAtOnceAndHungryFiveHoursLater) {
    FishTank& t = Open();
    engine::GameObject* f = t.CreateFish(0);
    h.Frames(1);
    FishBehaviour& life = LifeOf(*f);
    std::string uid = f->GetComponent<Fish>()->MyUniqueID;
    // FoodID is the whole settings key of the last meal, tank name and fish id included, so other
    // tests can read the saved meal with it directly.
    EXPECT_EQ(life.FoodID, "FOODTIMEReef" + uid);
    std::string saved = prefs().GetString(Keys::FoodTime(tank, uid));
    EXPECT_EQ(saved, engine::TickStamp::ToText(h.clock().NowTicks()));
    // Both moments start equal. A test that ages or feeds a fish by hand therefore writes both
    // keys, to keep the pair in step.
    EXPECT_EQ(prefs().GetString(Keys::FoodTimeDeath(tank, uid)), saved);
    h.AdvanceClock(5 * kHour);
    // The check for exactly 5 hours works only because running a frame leaves the wall clock where
    // it is; the single second added afterwards is what crosses the limit.
    h.Frames(1);
    EXPECT_FALSE(life.IsHungry()) << "exactly 5 hours is not yet more than 5 hours";
    h.AdvanceClock(1);
    h.Frames(1);
    EXPECT_TRUE(life.IsHungry());
    EXPECT_TRUE(life.FeedIcon->activeSelf());
}

TEST_F(TankTest, AClockSetBackKillsStarvesAndCleansNothing) {
    SaveFish({0, 1}, 4);
    // With the clock set back 30 hours below, this cleaning of 1 hour ago lies 29 hours ahead, and
    // the meal of 4 hours ago lies 26 hours ahead.
    int64_t dustMoment = h.clock().NowTicks() - static_cast<int64_t>(kHour) * engine::TickStamp::kTicksPerSecond;
    prefs().SetString(Keys::DustTime(tank), engine::TickStamp::ToText(dustMoment));
    std::string meal = prefs().GetString(Keys::FoodTime(tank, "Reef4000123"));
    // Set back before the tank opens, so the saved moments are already in the future when they are
    // first loaded.
    h.AdvanceClock(-30 * kHour);
    FishTank& t = Open();
    h.Seconds(1.5f);
    Dust& dust = *rt().FindObjectOfType<Dust>();
    for (auto& f : t.AllFishes) {
        EXPECT_FALSE(LifeOf(f).IsHungry());
        EXPECT_FALSE(LifeOf(f).WaitingForDeath);
    }
    EXPECT_FALSE(dust.IsReady());
    // 172800 seconds is the full 48 hours until the glass is dirty. A negative elapsed time must
    // count as zero: it may neither shorten this wait nor lengthen it.
    EXPECT_FLOAT_EQ(dust.SecondRemaining, 172800.0f) << "no time has passed since the cleaning";
    EXPECT_EQ(prefs().GetString(Keys::FoodTime(tank, "Reef4000123")), meal) << "the saved moments stay";
    EXPECT_EQ(prefs().GetString(Keys::DustTime(tank)), engine::TickStamp::ToText(dustMoment));

    // Once the clock is past the saved moment again, time counts from it as before.
    h.AdvanceClock(30 * kHour + 1.5 * kHour);
    // The clock is now 1.5 hours past its starting point, so the meal is 4 + 1.5 = 5.5 hours old
    // and the cleaning 1 + 1.5 = 2.5, which leaves 172800 - 9000 = 163800 seconds.
    h.Frames(1);
    EXPECT_TRUE(LifeOf(t.AllFishes[0]).IsHungry()) << "5.5 hours after the meal";
    EXPECT_NEAR(dust.SecondRemaining, 172800.0f - 2.5f * 3600, 0.5f) << "2.5 hours after the cleaning";
}

TEST_F(TankTest, AnUnreadableSavedMomentCountsAsMissing) {
    // Among these are a number too short to be a real moment, one with letters inside, a negative
    // one, and one with too many digits for a 64-bit tick count.
    for (std::string text : {"", "7", "12ab34", "-638712345678901234", "99999999999999999999999"}) {
        // Saved as 20 hours unfed, past the death limit, so a fish that is alive below owes it to
        // the fresh moment that replaced the bad text.
        SaveFish({0}, 20);
        prefs().SetString(Keys::FoodTime(tank, "Reef4000123"), text);
        prefs().SetString(Keys::DustTime(tank), text);
        FishTank& t = Reopen();
        h.Frames(2);
        SCOPED_TRACE("saved text \"" + text + "\"");
        FishBehaviour& life = LifeOf(t.AllFishes.at(0));
        EXPECT_FALSE(life.WaitingForDeath);
        EXPECT_FALSE(life.IsHungry());
        std::string now = engine::TickStamp::ToText(h.clock().NowTicks());
        EXPECT_EQ(prefs().GetString(Keys::FoodTime(tank, "Reef4000123")), now) << "started as just fed";
        EXPECT_EQ(prefs().GetString(Keys::DustTime(tank)), now);
        EXPECT_FALSE(rt().FindObjectOfType<Dust>()->IsReady()) << "the glass starts clean";
    }
}

TEST_F(TankTest, AFishHeadsForTheLastPieceInReachNotTheNearest) {
    SaveFish({0}, 6);
    FishTank& t = Open();
    h.Frames(1);
    auto& f = t.AllFishes[0];
    f->transform().SetPosition({0, 0, 2});
    // The distances from the fish are 1, 3 and 6. The piece out of reach is made last on purpose:
    // the fish must pick the last one within reach, not simply the last one made.
    Pellet({1, 0, 2}, "near");
    Pellet({0, 3, 2}, "farButListedLast");
    Pellet({0, -6, 2}, "outOfReach");
    // Called directly, with no frame in between, so neither the fish nor the pellets have moved
    // from the positions set above.
    LifeOf(f).SearchForFood();
    EXPECT_TRUE(FishOf(f).OnEatMode);
    EXPECT_EQ(FishOf(f).FoodDestination, Vec3(0, 3, 2));
    EXPECT_FLOAT_EQ(FishOf(f).Speed, 4);
}

TEST_F(TankTest, WhenThePieceIsGoneEatModeEndsOnlyIfNoPieceIsLeft) {
    SaveFish({0}, 6);
    FishTank& t = Open();
    h.Frames(1);
    auto& f = t.AllFishes[0];
    f->transform().SetPosition({-5, 0, 2});
    engine::GameObject& target = Pellet({-3, 0, 2}, "target");
    // About 11.4 units from the fish, against 2 for the target: too far to be chosen, but it still
    // counts as a piece left in the scene.
    engine::GameObject& far = Pellet({6, 3, 2}, "farAway");
    LifeOf(f).SearchForFood();
    ASSERT_TRUE(FishOf(f).OnEatMode);

    rt().Destroy(target);  // another fish ate it
    // The fish notices the loss in its own update, so a frame has to run before eat mode is
    // checked.
    h.Frames(1);
    EXPECT_TRUE(FishOf(f).OnEatMode) << "a piece exists, out of reach: keep going to the old spot";
    EXPECT_EQ(FishOf(f).FoodDestination, Vec3(-3, 0, 2));

    rt().Destroy(far);
    h.Frames(1);
    EXPECT_FALSE(FishOf(f).OnEatMode) << "no piece left in the scene";
}

TEST_F(TankTest, AHungryFishEatsThePelletItTouchesAndAFedOneSwimsThrough) {
    SaveFish({0, 1}, 6);
    // Saved fish ids are "Reef", then 4000 plus the position in the list, then "123", so this
    // feeds the second fish and leaves the first at 6 hours.
    prefs().SetString(Keys::FoodTime(tank, "Reef4001123"), engine::TickStamp::ToText(h.clock().NowTicks()));
    prefs().SetString(Keys::FoodTimeDeath(tank, "Reef4001123"), engine::TickStamp::ToText(h.clock().NowTicks()));
    FishTank& t = Open();
    h.Seconds(0.5f);
    auto& hungry = t.AllFishes[0];
    auto& fed = t.AllFishes[1];
    ASSERT_TRUE(LifeOf(hungry).IsHungry());
    ASSERT_FALSE(LifeOf(fed).IsHungry());

    // Both held still: the hungry one far away, the fed one on the pellet.
    FishOf(hungry).SetEnabled(false);
    hungry->transform().SetPosition({-6, 3, 0.5f});
    engine::GameObject& p1 = Pellet({3, 1, 2});
    // The Ref turns false once the object is destroyed, so it can still be tested after the pellet
    // is eaten, when the plain reference may no longer be used.
    engine::Ref<engine::GameObject> p1Ref(p1);
    FishOf(fed).SetEnabled(false);
    fed->transform().SetPosition({3, 1, 2});
    h.Frames(10);
    EXPECT_TRUE(p1Ref) << "a fed fish leaves the pellet in place";

    // This also ages the other fish from 6 to about 11 hours, still short of the 18 at which it
    // would die and be unable to eat.
    h.AdvanceClock(5 * kHour + 60);  // now it is hungry, but still touching: no new contact
    h.Frames(5);
    EXPECT_TRUE(p1Ref) << "only the start of a contact counts";

    std::string before = prefs().GetString(Keys::FoodTime(tank, "Reef4000123"));
    // Moving the hungry fish onto the pellet starts a new contact, which is what triggers the
    // meal; the fish already lying there has none to offer.
    hungry->transform().SetPosition({3, 1.1f, 2});
    h.Frames(2);
    EXPECT_FALSE(p1Ref) << "the hungry fish ate it";
    EXPECT_FALSE(LifeOf(hungry).IsHungry());
    EXPECT_FALSE(LifeOf(hungry).FeedIcon->activeSelf());
    EXPECT_NE(prefs().GetString(Keys::FoodTime(tank, "Reef4000123")), before);
}

TEST_F(TankTest, AFedFishThatFoodReachesSaysItIsFullAtMostOnceASecond) {
    FishTank& t = Open();
    engine::GameObject& fish = *t.CreateFish(0);
    h.Frames(1);
    FishBehaviour& life = LifeOf(fish);
    ASSERT_TRUE(life.FullSign);
    fish.GetComponent<Fish>()->SetEnabled(false);
    fish.transform().SetPosition({3, 1, 2});
    // Pellets that pass through it one after another, as a handful of food would.
    auto touch = [&](float x) {
        engine::GameObject& p = Pellet({x, 1, 2});
        h.Frames(2);
        return engine::Ref<engine::GameObject>(p);
    };
    engine::Ref<engine::GameObject> first = touch(3);
    EXPECT_TRUE(first) << "the pellet stays";
    EXPECT_EQ(life.FullShown(), 1);
    EXPECT_TRUE(life.FullSign->activeSelf());
    touch(3.05f);
    h.Seconds(0.5f);
    touch(2.95f);
    EXPECT_EQ(life.FullShown(), 1) << "not twice within a second";
    // More than a second has now passed since the sign was shown, but only about 0.6 since the
    // last touch. The next sign can appear only if the second runs from the last sign, and refused
    // touches do not restart it.
    h.Seconds(0.6f);
    EXPECT_FALSE(life.FullSign->activeSelf()) << "it goes after a moment";
    touch(3.02f);
    EXPECT_EQ(life.FullShown(), 2);
}

TEST_F(TankTest, GrassIsSoughtAndEatenLikeFood) {
    SaveFish({0}, 6);
    FishTank& t = Open();
    h.Frames(1);
    auto& f = t.AllFishes[0];
    engine::GameObject& grass = Pellet({2, 0, 2}, "grass");
    // Pellet makes ordinary food, so the kind is changed before any frame lets the fish see it.
    grass.GetComponent<Floating>()->floatObject = FloatObject::grass;
    engine::Ref<engine::GameObject> ref(grass);
    f->transform().SetPosition({-1, 0, 2});
    // The fish starts 3 units away and hunts at speed 4, so two seconds cover the search, the swim
    // and the bite. Nothing is called by hand here: the whole path runs by itself.
    h.Seconds(2);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(LifeOf(f).IsHungry());
}

TEST_F(TankTest, RemovingDeadFishKeepsTheLiving) {
    SaveFish({0, 1, 2, 3, 4}, 1);
    // Fish 0, 2 and 3 are aged to 20 hours and so die on opening; 1 and 4 keep their meal of an
    // hour ago. Dead and living are mixed so that removal has to close gaps in the list.
    for (int i : {0, 2, 3}) {
        std::string uid = "Reef" + std::to_string(4000 + i) + "123";
        int64_t old = h.clock().NowTicks() - static_cast<int64_t>(20 * kHour) * engine::TickStamp::kTicksPerSecond;
        prefs().SetString(Keys::FoodTime(tank, uid), engine::TickStamp::ToText(old));
        prefs().SetString(Keys::FoodTimeDeath(tank, uid), engine::TickStamp::ToText(old));
    }
    FishTank& t = Open();
    h.Seconds(1.1f);
    EXPECT_EQ(t.deadCount_txt->text, "3 Fishes");
    ASSERT_TRUE(t.Deadpanel->activeSelf());
    t.RemoveDeadFishes();
    h.Frames(1);
    EXPECT_FALSE(t.Deadpanel->activeSelf());
    ASSERT_EQ(t.AllFishes.size(), 2u);
    EXPECT_EQ(prefs().GetInt(Keys::FishCount(tank)), 2);
    // The survivors move up into slots 0 and 1 without changing order, and each saved id must move
    // together with its unique id, or a fish would take over another's meal times.
    EXPECT_EQ(prefs().GetInt(Keys::FishId(tank, 0)), 1);
    EXPECT_EQ(prefs().GetInt(Keys::FishId(tank, 1)), 4);
    EXPECT_EQ(prefs().GetString(Keys::FishUid(tank, 1)), "Reef4004123");
    EXPECT_EQ(rt().FindObjectsOfType<Fish>(true).size(), 2u) << "the dead are destroyed";
}

TEST_F(TankTest, ADeadFishSinksSlowlyAndRestsOnTheSand) {
    SaveFish({3}, 19);
    FishTank& t = Open();
    h.Frames(1);
    auto& f = t.AllFishes[0];
    ASSERT_TRUE(LifeOf(f).WaitingForDeath);
    auto* box = f->FindChild("Collider")->GetComponent<engine::BoxCollider>();
    // No longer a trigger, the collider becomes solid, which lets the sand stop the fish instead
    // of letting it fall through.
    EXPECT_FALSE(box->isTrigger);
    auto* rb = f->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(rb->useGravity);
    EXPECT_EQ(rb->mass, 10);
    EXPECT_FALSE(f->GetComponent<FishAnimation>()->enabled());
    EXPECT_FALSE(LifeOf(f).FeedIcon->activeSelf());

    float start = f->transform().position().y;
    h.Seconds(2);
    // Starting from rest, 0.05 * 2 * 2 = 0.2 units of fall after two seconds.
    EXPECT_NEAR(f->transform().position().y, start - 0.05f * 4, 0.02f) << "y = -0.1 t^2 / 2";
    h.Seconds(30);
    EXPECT_TRUE(rb->sleeping);
    // The lower edge of the collider is measured, not the fish's position, since that edge is what
    // touches the floor.
    EXPECT_NEAR(box->bounds().Min().y, -3.75f, 1e-3) << "on the sand floor";
    EXPECT_FALSE(FishOf(f).enabled());
}

TEST_F(TankTest, ADeadFishNeverEatsThePelletItSinksOnto) {
    SaveFish({3}, 19);
    FishTank& t = Open();
    h.Frames(1);
    auto& f = t.AllFishes[0];
    ASSERT_TRUE(LifeOf(f).WaitingForDeath);
    std::string meal = prefs().GetString(Keys::FoodTime(tank, "Reef4000123"));
    engine::GameObject& pellet = Pellet(f->transform().position());
    engine::Ref<engine::GameObject> pelletRef(pellet);
    // Whatever the collider has become, the pellet is handed the dead fish's collider directly.
    pellet.GetComponent<Floating>()->OnTriggerEnter(*f->FindChild("Collider")->GetComponent<engine::BoxCollider>());
    // Gives a removal time to take effect, so that the pellet is not found alive merely because it
    // was checked too early.
    h.Frames(2);
    EXPECT_TRUE(pelletRef);
    EXPECT_EQ(prefs().GetString(Keys::FoodTime(tank, "Reef4000123")), meal) << "no meal saved for a dead fish";
}

TEST_F(TankTest, ADeadFishRollsBellyUpAboutItsBodyAndFades) {
    SaveFish({0}, 17);
    FishTank& t = Open();
    h.Seconds(1);  // past the pop-up of a placed fish
    auto& f = t.AllFishes[0];
    ASSERT_FALSE(LifeOf(f).WaitingForDeath);
    auto* body = f->FindChild("Body")->GetComponent<engine::SpriteRenderer>();
    auto* tail = f->FindChild("Tail")->GetComponent<engine::SpriteRenderer>();
    // The pose it dies in: tail joint above and behind the centre, both parts tilted.
    f->GetComponent<FishAnimation>()->SetEnabled(false);
    Vec3 centre = body->transform().position();
    tail->transform().SetPosition(centre + Vec3(-0.3f, 0.15f, 0.004f));
    body->extraRotation = 5;
    tail->extraRotation = 12;
    const engine::Color before = body->color;
    // Height is kept with its sign, because the roll is seen as the vertical scale going from
    // +height through zero to -height.
    const float height = body->transform().lossyScale().y;

    // 17 + 2 = 19 hours since the meal, so the next frame kills the fish and starts the roll from
    // the pose above.
    h.AdvanceClock(2 * kHour);
    h.Frames(1);
    ASSERT_TRUE(LifeOf(f).WaitingForDeath);
    h.Seconds(0.5f);
    EXPECT_LT(std::fabs(body->transform().lossyScale().y), height * 0.9f) << "mid-roll";
    h.Seconds(1.0f);

    auto* roll = f->GetComponent<FishBellyUp>();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->progress(), 1.0f);
    EXPECT_NEAR(body->transform().lossyScale().y, -height, 1e-5) << "belly-up, full size";
    EXPECT_NEAR(tail->transform().lossyScale().y, -height, 1e-5);
    // Taken relative to the body, because the whole fish is sinking while it rolls.
    Vec3 joint = tail->transform().position() - body->transform().position();
    EXPECT_NEAR(joint.x, -0.3f, 1e-4) << "mirrored top to bottom about the body's centre";
    // Only y changes sign, from 0.15 to -0.15, while x stays at -0.3. A half turn would have
    // flipped both and left the fish facing the other way.
    EXPECT_NEAR(joint.y, -0.15f, 1e-4);
    // Mirroring top to bottom also reverses the direction of a tilt, so 5 becomes -5 and 12
    // becomes -12.
    EXPECT_FLOAT_EQ(body->extraRotation, -5);
    EXPECT_FLOAT_EQ(tail->extraRotation, -12);
    EXPECT_LT(body->color.r, before.r);
    EXPECT_LT(body->color.a, before.a) << "faded";
    EXPECT_EQ(tail->color, body->color);
    EXPECT_FALSE(LifeOf(f).FeedIcon->activeSelf());

    h.Seconds(2);
    EXPECT_NEAR(body->transform().lossyScale().y, -height, 1e-5) << "and stays so as it sinks";
    EXPECT_NEAR((tail->transform().position() - body->transform().position()).y, -0.15f, 1e-4);
}

}  // namespace

namespace {

using aq_test::TankTest;

// The autumn hour: the clock goes back an hour, a fish is fed and the glass cleaned during the
// repeated hour, and the clock moves on. The meal is saved at the latest moment the game had
// seen, so the fish lives its full 18 hours from it instead of dying an hour early.
TEST_F(TankTest, AMealWhileTheClockIsBehindIsSavedAtTheLatestMomentSeen) {
    SaveFish({0}, 0);
    FishTank& t = Open();
    // The frame lets the game see this moment before the clock goes back; the meal and the
    // cleaning below are then saved at it.
    h.Frames(1);
    const std::string seen = engine::TickStamp::ToText(h.clock().NowTicks());
    h.AdvanceClock(-3600);
    LifeOf(t.AllFishes[0]).FinishedEating();
    rt().FindObjectOfType<Dust>()->FinishedCleaning();
    EXPECT_EQ(prefs().GetString(LifeOf(t.AllFishes[0]).FoodID), seen);
    EXPECT_EQ(prefs().GetString(Keys::DustTime(tank)), seen);
    // The first hour only brings the clock back to the moment seen, so the meal is 17.5 hours old.
    // Saved at the set-back clock it would be 18.5, and the fish would be dead.
    h.AdvanceClock(3600 + 17.5 * 3600);
    h.Frames(1);
    EXPECT_TRUE(LifeOf(t.AllFishes[0]).IsHungry());
    EXPECT_FALSE(LifeOf(t.AllFishes[0]).WaitingForDeath) << "17.5 hours after the meal, not 18.5";
}

// A clock more than two days behind is the correction of a wrong future date: the meal is saved
// at the clock, and time runs for the fish from there.
TEST_F(TankTest, AClockPutBackFromAWrongFutureDateFeedsAtTheClock) {
    SaveFish({0}, 0);
    FishTank& t = Open();
    h.Frames(1);
    // Three days is beyond the two-day limit, so unlike the one-hour case the latest moment seen
    // no longer holds.
    h.AdvanceClock(-3 * 86400);
    LifeOf(t.AllFishes[0]).FinishedEating();
    EXPECT_EQ(prefs().GetString(LifeOf(t.AllFishes[0]).FoodID), engine::TickStamp::ToText(h.clock().NowTicks()));
    // The latest moment must come back to the clock as well; if it stayed three days ahead, later
    // times could still be held to the wrong date.
    EXPECT_EQ(prefs().GetString(Keys::kLatestMoment), engine::TickStamp::ToText(h.clock().NowTicks()));
    h.AdvanceClock(5 * 3600 + 60);
    h.Frames(1);
    EXPECT_TRUE(LifeOf(t.AllFishes[0]).IsHungry()) << "the aquarium is not frozen";
}

}  // namespace
