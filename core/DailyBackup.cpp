/*
 * Copies the store whenever the due moment has passed. Start puts the component on an object kept
 * across scenes and calls BackUpIfDue at once, which sets due_; Update then compares the clock
 * with due_ about once a second and calls it again. A failed copy is logged and tried again an
 * hour later.
 */
#include "core/DailyBackup.h"

#include <chrono>
#include <ctime>

#include "engine/log.h"
#include "engine/runtime.h"

using namespace std::chrono_literals;

DailyBackup& DailyBackup::Start(engine::Runtime& rt) {
    engine::GameObject& o = rt.CreateObject("DailyBackup");
    rt.DontDestroyOnLoad(o);
    DailyBackup& b = o.AddComponent<DailyBackup>();
    b.BackUpIfDue();
    return b;
}

void DailyBackup::Update() {
    // Unscaled time keeps the checks running when game time is slowed or stopped.
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    nextLook_ = t + 1;
    if (UtcNow(runtime().wallClock()) >= due_) BackUpIfDue();
}

void DailyBackup::BackUpIfDue() {
    const std::string& store = runtime().prefs().Path();
    const engine::SysTime now = UtcNow(runtime().wallClock());
    if (auto problem = engine::BackUpIfDue(store, now)) {
        engine::Log::Line(*problem);
        due_ = now + 1h;  // tried again in an hour, not every second
        return;
    }
    due_ = engine::NextBackupDue(store, now);
    if (due_ <= now) due_ = now + 1h;  // a copy that did not count (cannot happen; never a loop)
}

engine::SysTime DailyBackup::UtcNow(const engine::WallClock& clock) {
    const engine::SysTime device = std::chrono::system_clock::now();
    if (dynamic_cast<const engine::SystemWallClock*>(&clock)) return device;
    const int64_t ticks = clock.NowTicks();
    const engine::DateTime dt = engine::TickStamp::ToDateTime(ticks);
    if (dt.year < 1971 || dt.year > 9998) return device;
    std::tm tm{};
    tm.tm_year = dt.year - 1900;
    tm.tm_mon = dt.month - 1;
    tm.tm_mday = dt.day;
    tm.tm_hour = dt.hour;
    tm.tm_min = dt.minute;
    tm.tm_sec = dt.second;
    tm.tm_isdst = -1;  // the zone's own rule for that date
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return device;
    // mktime works in whole seconds, so the fraction is added back. A tick is a tenth of a
    // microsecond: 5,000,000 left over become 500,000 microseconds.
    const int64_t subsecond = ticks % engine::TickStamp::kTicksPerSecond;
    return std::chrono::system_clock::from_time_t(t) + std::chrono::microseconds(subsecond / 10);
}
