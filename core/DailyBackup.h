#pragma once
// The store's daily backup (engine/prefs_backup.h) on the game's own wall clock: taken at start
// when the newest backup is a day old or there is none, and again whenever a day has passed
// since, so a game left open keeps its copies too. It lives on an object of its own that
// survives every scene. A scripted run's clock (`clock set`, `clock +6h`) names and times the
// copies as it does everything else.
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefs_backup.h"

class DailyBackup : public engine::Component {
public:
    // Adds the backup to rt (its store is rt.prefs()) and takes the copy now when one is due.
    static DailyBackup& Start(engine::Runtime& rt);
    void Update() override;

    // The moment the clock shows, in UTC. The device's clock is read as it is; another clock's
    // local time is placed in the device's zone. A moment outside the years 1971 to 9998 (which
    // no backup name can hold) is the device's own.
    static engine::SysTime UtcNow(const engine::WallClock& clock);

private:
    void BackUpIfDue();
    engine::SysTime due_{};
    double nextLook_ = 0;  // unscaled game seconds: the clock is read once a second
};
