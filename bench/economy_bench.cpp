// Thirty days of a once-a-day player, played through the game's own objects: each day the home
// screen (the daily bonus claimed, the prize wheel spun to rest), then the tank "Reef" (fed from
// the food bag, a full bag bought for coins when it runs low, one purchase when affordable: the
// cheapest item of the shops not yet owned), and the milestones that are ready claimed as the
// album claims them. The wall clock moves 24 hours between visits; relaxed care is on, as a
// once-a-day player would set it, so the fish see the next day.
//
// Prints, per day, the coins at the end of the visit, what came in and went out, the items
// owned and the milestones claimed, and checks the economy's bounds: the player never runs dry
// (too few coins for a food bag) two days running, and never holds more than 1,000 coins with
// nothing left to buy. The benchmark measures one whole simulated day.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "aquarium/Catalogue.h"
#include "aquarium/Fish.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishTank.h"
#include "bench/bench_store.h"
#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "core/Discoveries.h"
#include "core/FoodStore.h"
#include "core/Milestones.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "rewards/DailyBonus.h"
#include "rewards/SpinWheel.h"
#include "scenes/AllScenes.h"
#include "scenes/EconomySettings.h"
#include "tank_screen/AccessList.h"
#include "tank_screen/FishList.h"
#include "tank_screen/FishTankManager.h"
#include "tank_screen/PlantList.h"
#include "tank_screen/TankStats.h"

namespace {

constexpr int64_t kDay = 86400LL * engine::TickStamp::kTicksPerSecond;
const char* kTank = "Reef";

struct DayFigures {
    int coins = 0, earned = 0, spent = 0, owned = 0, milestones = 0;
    bool nothingLeft = false;
};

class Player {
public:
    Player() : prefs_(engine::Prefs::Open(dir_.File("prefs.sqlite"))) {
        engine::Runtime::Options o;
        o.seed = 11;
        auto clock = std::make_unique<engine::ManualWallClock>(engine::TickStamp::FromDateTime({2027, 1, 4, 19, 0, 0}));
        clock_ = clock.get();
        o.wallClock = std::move(clock);
        o.prefs = prefs_.get();
        rt_ = std::make_unique<engine::Runtime>(std::move(o));
        scenes::RegisterAll(*rt_);
        // The player's one tank, made as the tank list makes it, relaxed care on, no ad choice asked.
        auto& p = *prefs_;
        p.SetInt(Keys::kTankCount, 1);
        p.SetString(Keys::TankNames(0), kTank);
        p.SetInt(Keys::kAdSettingFirst, 1);
        p.SetInt(Keys::kMainGuide, 1);
        p.SetInt(Keys::kTankGuide1, 1);
        p.SetInt(Keys::kTankGuide2, 1);
        p.SetInt(Keys::kRelaxedCare, 1);
        cat_ = Catalogue::LoadContent();
        goals_ = scenes::EconomySettings::Load().milestones;
    }

    DayFigures PlayDay() {
        const int start = CoinCounter::Balance(*rt_);
        int earned = 0, spent = 0;
        // Home: the bonus, then the wheel.
        scenes::StartIn(*rt_, "Home");
        Frames(5);
        if (auto* bonus = rt_->FindObjectOfType<DailyBonus>()) bonus->ClickCollectBtn(bonus->ShowCount);
        if (auto* wheel = rt_->FindObjectOfType<SpinWheel>(); wheel && wheel->IsReady()) {
            wheel->OpenPanel();
            Frames(40);
            wheel->Spin();
            Frames(60 * 12);  // to rest, and paid
            wheel->ClosePanel();
        }
        earned += CoinCounter::Balance(*rt_) - start;

        // The tank: feed, keep the bag filled, one purchase.
        CommonVars::FishTank = kTank;
        rt_->LoadScene("Tank");
        Frames(5);
        auto* m = rt_->FindObjectOfType<FishTankManager>();
        auto* tank = rt_->FindObjectOfType<FishTank>();
        auto* stats = rt_->FindObjectOfType<TankStats>();
        if (m && tank) {
            if (FoodStore::Read(*prefs_) < 0.2f && stats) {
                const int before = CoinCounter::Balance(*rt_);
                stats->BuyFoodForCoins();
                spent += before - CoinCounter::Balance(*rt_);
            }
            m->ToggleFeedTime();
            for (int i = 0; i < 4 && FoodStore::Read(*prefs_) > 0; ++i) m->FeedFishOnTouch();
            if (m->FeedMode) m->ToggleFeedTime();
            // The once-a-day player watches the fish eat what was dropped.
            for (auto& f : tank->AllFishes)
                if (auto* life = f ? f->GetComponent<FishBehaviour>() : nullptr) life->FinishedEating();
            spent += BuyCheapestNew();
        }
        // The album: every milestone that is ready.
        const int beforeClaims = CoinCounter::Balance(*rt_);
        for (const auto& g : goals_) Milestones::Claim(*rt_, g);
        earned += CoinCounter::Balance(*rt_) - beforeClaims;

        DayFigures d;
        d.coins = CoinCounter::Balance(*rt_);
        d.earned = earned;
        d.spent = spent;
        d.owned = Discoveries::Count(*prefs_, Discoveries::Kind::Fish, 100) +
                  Discoveries::Count(*prefs_, Discoveries::Kind::Plant, 100) +
                  Discoveries::Count(*prefs_, Discoveries::Kind::Access, 100);
        for (const auto& g : goals_) d.milestones += Milestones::Claimed(*prefs_, g) ? 1 : 0;
        d.nothingLeft = d.owned >= static_cast<int>(cat_.fishes.size() + cat_.plants.size() + cat_.access.size());
        clock_->Set(clock_->NowTicks() + kDay);
        return d;
    }

private:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt_->Step(1.0f / 60);
    }

    // The cheapest shop entry whose item the player has never owned, bought through its own
    // button when the wallet pays it; the coins it took.
    int BuyCheapestNew() {
        CoinCounter::RefreshAll(*rt_);
        CoinCounter::CoinValue = CoinCounter::Balance(*rt_);
        struct Offer {
            int price;
            std::function<void()> buy;
        };
        std::vector<Offer> offers;
        auto& p = *prefs_;
        for (FishList* e : rt_->FindObjectsOfType<FishList>(true))
            if (!Discoveries::Found(p, Discoveries::Kind::Fish, e->MyId)) offers.push_back({e->fishData.Price, [e] { e->ClickAddBtn(); }});
        for (PlantList* e : rt_->FindObjectsOfType<PlantList>(true))
            if (!Discoveries::Found(p, Discoveries::Kind::Plant, e->MyId)) offers.push_back({e->plantData.Price, [e] { e->ClickAddBtn(); }});
        for (AccessList* e : rt_->FindObjectsOfType<AccessList>(true))
            if (!Discoveries::Found(p, Discoveries::Kind::Access, e->MyId)) offers.push_back({e->accessData.Price, [e] { e->ClickAddBtn(); }});
        if (offers.empty()) return 0;
        auto cheapest = std::min_element(offers.begin(), offers.end(), [](auto& a, auto& b) { return a.price < b.price; });
        if (cheapest->price > CoinCounter::Balance(*rt_)) return 0;
        const int before = CoinCounter::Balance(*rt_);
        cheapest->buy();
        Frames(2);
        return before - CoinCounter::Balance(*rt_);
    }

    bench_store::TempFolder dir_;
    std::unique_ptr<engine::Prefs> prefs_;
    engine::ManualWallClock* clock_ = nullptr;
    std::unique_ptr<engine::Runtime> rt_;
    Catalogue cat_;
    std::vector<Milestones::Goal> goals_;
};

// The 30 days, printed; the exit code says whether the bounds held.
int ThirtyDays() {
    Player player;
    std::printf("day  coins  earned  spent  owned  milestones\n");
    int dryRun = 0, worstDry = 0;
    bool piledUp = false;
    for (int day = 1; day <= 30; ++day) {
        DayFigures d = player.PlayDay();
        std::printf("%3d  %5d  %6d  %5d  %5d  %10d%s\n", day, d.coins, d.earned, d.spent, d.owned, d.milestones,
                    d.nothingLeft ? "  (everything owned)" : "");
        dryRun = d.coins < 40 ? dryRun + 1 : 0;
        worstDry = std::max(worstDry, dryRun);
        piledUp = piledUp || (d.nothingLeft && d.coins > 1000);
    }
    const bool ok = worstDry <= 1 && !piledUp;
    std::printf("longest run of days without a food bag's coins: %d; more than 1,000 coins with nothing to buy: %s; %s\n",
                worstDry, piledUp ? "yes" : "no", ok ? "within bounds" : "OUT OF BOUNDS");
    return ok ? 0 : 1;
}

void BM_EconomyDay(benchmark::State& state) {
    Player player;
    for (auto _ : state) player.PlayDay();
}

}  // namespace

BENCHMARK(BM_EconomyDay)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    engine::Log::SetQuiet(true);
    const int result = ThirtyDays();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return result;
}
