#pragma once
// The game clock (frame time, time scale, fixed step) and the wall clock (local time as
// TickStamp ticks and as a date-time). Both can be replaced in tests and scripted runs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {

struct GameClock {
    double time = 0;              // game seconds since start, scaled
    double unscaledTime = 0;
    float deltaTime = 0;          // of the current frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    int64_t frameCount = 0;
};

// A local date and time, to the second.
struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};

// 100-nanosecond ticks since 0001-01-01 00:00 of the proleptic Gregorian calendar.
namespace TickStamp {
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerMillisecond = 10'000;
int64_t FromDateTime(const DateTime& dt);
DateTime ToDateTime(int64_t ticks);
// Plain decimal digits, no sign.
std::string ToText(int64_t ticks);
// Parses plain decimal digits as an unsigned 64-bit number; nullopt for anything else
// (empty, signs, spaces, letters, overflow).
std::optional<uint64_t> Parse(const std::string& text);
// Whole milliseconds from `saved` to `now`. Negative when the clock reads earlier than saved.
int64_t ElapsedMs(uint64_t saved, int64_t now);
// "YYYY-MM-DDTHH:MM:SS" to a date-time; nullopt when malformed.
std::optional<DateTime> ParseIso(const std::string& text);
std::string ToIso(const DateTime& dt);
}  // namespace TickStamp

// How the device writes a date and time as text (its regional format): a strftime-like pattern
// and the words for the two halves of the day. engine/date_text.h writes and reads it.
struct DateTimeFormat {
    std::string pattern;
    std::string am = "AM", pm = "PM";
    // The US-English general pattern, the one used where the device names no region:
    // month/day/year, then hours:minutes:seconds with AM or PM ("12/24/2026 5:35:39 AM").
    static DateTimeFormat UsGeneral() { return {"%-m/%-d/%Y %-I:%M:%S %p", "AM", "PM"}; }
};

class WallClock {
public:
    virtual ~WallClock() = default;
    // The local time (not UTC) as ticks.
    virtual int64_t NowTicks() const = 0;
    DateTime NowLocal() const { return TickStamp::ToDateTime(NowTicks()); }
    // The device's regional date-time format; the platform sets it at start-up.
    DateTimeFormat regionalFormat = DateTimeFormat::UsGeneral();
};

// The device's local clock.
class SystemWallClock : public WallClock {
public:
    int64_t NowTicks() const override;
};

// A clock that only moves when told to; for tests and scripted runs.
class ManualWallClock : public WallClock {
public:
    explicit ManualWallClock(int64_t ticks) : ticks_(ticks) {}
    int64_t NowTicks() const override { return ticks_; }
    void Set(int64_t ticks) { ticks_ = ticks; }
    void Set(const DateTime& dt) { ticks_ = TickStamp::FromDateTime(dt); }
    void AdvanceSeconds(double s) { ticks_ += static_cast<int64_t>(s * TickStamp::kTicksPerSecond); }

private:
    int64_t ticks_;
};

}  // namespace engine
