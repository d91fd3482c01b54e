// The save pass of a full tank (50 fish, 50 plants, 50 accessories; 2 + 5 + 5 keys
// per item) against engine::Prefs on a real file in a temporary folder, 750 writes per pass:
//   BM_SavePassBatch       - all 750 writes in one Prefs::Batch (one durable transaction)
//   BM_SavePassAutocommit  - 750 separate writes, each durable on return
// One tank's pass is 50 x 2 + 50 x 5 + 50 x 5 = 600 keys; the measure is 750 writes, so the
// pass goes on into the keys of a second full tank ("Lagoon") for the remaining 150 (its 50 fish
// and first 10 plants). Build with -DTANKFUL_PREFS_BENCH_WRITES=600 for one tank exactly.
// Goal: the batch's median below 5 ms and at least 20 times faster than separate writes.
// Times are wall-clock (the cost is waiting for the disk, not CPU).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_store.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace {

#ifndef TANKFUL_PREFS_BENCH_WRITES
#define TANKFUL_PREFS_BENCH_WRITES 750
#endif
constexpr size_t kWrites = TANKFUL_PREFS_BENCH_WRITES;
constexpr int kItems = 50;

// One item key of the save pass, composed as the game composes it.
struct SaveKey {
    std::string key;
    engine::Prefs::Type type;
};

// The save pass of one tank, in the order the game saves it: each fish's two keys, then each plant's
// five, then each accessory's five.
void AddTankPass(std::vector<SaveKey>& keys, const std::string& tank) {
    using T = engine::Prefs::Type;
    for (int i = 0; i < kItems; ++i) {
        keys.push_back({Keys::FishId(tank, i), T::Int});
        keys.push_back({Keys::FishUid(tank, i), T::String});
    }
    // A plant's keys, then a decoration's: id, x, y, drawing order, size.
    using ItemKey = std::string (*)(std::string_view, int);
    struct Kind {
        ItemKey id, x, y, sortId, size;
    };
    for (const Kind& kind : {Kind{Keys::PlantId, Keys::PlantPosX, Keys::PlantPosY, Keys::PlantSortId, Keys::PlantSize},
                             Kind{Keys::AccessId, Keys::AccessPosX, Keys::AccessPosY, Keys::AccessSortId,
                                  Keys::AccessSize}}) {
        for (int i = 0; i < kItems; ++i) {
            keys.push_back({kind.id(tank, i), T::Int});
            keys.push_back({kind.x(tank, i), T::Float});
            keys.push_back({kind.y(tank, i), T::Float});
            keys.push_back({kind.sortId(tank, i), T::Int});
            keys.push_back({kind.size(tank, i), T::Float});
        }
    }
}

std::vector<SaveKey> SavePassKeys() {
    std::vector<SaveKey> keys;
    for (const char* tank : {"Reef", "Lagoon", "Pond"}) {
        if (keys.size() >= kWrites) break;
        AddTankPass(keys, tank);
    }
    keys.resize(kWrites);
    return keys;
}

// A store in a fresh temporary folder, removed afterwards.
struct TempStore {
    bench_store::TempFolder dir{"tankful_prefs_bench"};
    std::unique_ptr<engine::Prefs> prefs = engine::Prefs::Open(dir.File("prefs.sqlite"));
};

// Writes every key once, with values that change from pass to pass (as after a drag).
void WritePass(engine::Prefs& p, const std::vector<SaveKey>& keys, int pass) {
    int j = 0;
    for (const auto& k : keys) {
        switch (k.type) {
            case engine::Prefs::Type::Int: p.SetInt(k.key, (j + pass) % 17); break;
            case engine::Prefs::Type::Float: p.SetFloat(k.key, 0.25f * static_cast<float>((j + pass) % 40) - 5.0f); break;
            case engine::Prefs::Type::String: p.SetString(k.key, "Reef" + std::to_string(4821377 + j + pass)); break;
        }
        ++j;
    }
}

void BM_SavePassBatch(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto keys = SavePassKeys();
    TempStore store;
    WritePass(*store.prefs, keys, 0);  // the keys exist, as in a tank that is being edited
    int pass = 1;
    for (auto _ : state) {
        engine::Prefs::Batch b(*store.prefs);
        WritePass(*store.prefs, keys, pass++);
        b.Commit();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
    state.counters["keys"] = static_cast<double>(keys.size());
}

void BM_SavePassAutocommit(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    const auto keys = SavePassKeys();
    TempStore store;
    WritePass(*store.prefs, keys, 0);
    int pass = 1;
    for (auto _ : state) WritePass(*store.prefs, keys, pass++);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
    state.counters["keys"] = static_cast<double>(keys.size());
}

BENCHMARK(BM_SavePassBatch)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_SavePassAutocommit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
