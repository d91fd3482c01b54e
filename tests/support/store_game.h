#pragma once
// What a crash test's writer runs (header only, so the on-demand storm programs use it too): a
// bare game over a store file with a wall clock of its own, and a daily bonus with its panel and
// eight day icons, as the home screen's would be but without the screen.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "rewards/DailyBonus.h"

namespace tk_test {

struct StoreGame {
    std::unique_ptr<engine::Prefs> prefs;
    engine::ManualWallClock* wall = nullptr;  // owned by the runtime
    std::unique_ptr<engine::Runtime> rt;

    StoreGame(const std::string& path, int64_t startTicks) : prefs(engine::Prefs::Open(path)) {
        engine::Runtime::Options o;
        o.prefs = prefs.get();
        auto clock = std::make_unique<engine::ManualWallClock>(startTicks);
        wall = clock.get();
        o.wallClock = std::move(clock);
        rt = std::make_unique<engine::Runtime>(std::move(o));
    }
};

// Enabling it runs the day's check, as opening the home screen does.
inline DailyBonus& BareDailyBonus(engine::Runtime& rt) {
    engine::GameObject& home = rt.CreateObject("Home");
    engine::GameObject& panel = rt.CreateObject("Panel", &home);
    return home.AddComponentWith<DailyBonus>([&](DailyBonus& b) {
        b.Panel = panel;
        for (int n = 0; n < 8; ++n) {
            engine::GameObject& day = rt.CreateObject("DayIcons" + std::to_string(n), &panel);
            b.DayIcons.emplace_back(day);
            b.ClaimBtn.emplace_back(day);
        }
    });
}

}  // namespace tk_test
