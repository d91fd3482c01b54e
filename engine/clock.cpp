/*
 * Converts between calendar dates and ticks, reads and writes both as text, and supplies the
 * device's local time. Dates pass through a day count: DaysFromCivil and CivilFromDays are
 * inverses that count from 1970-01-01, and kDaysTo1970 moves that count to the year 1 origin of
 * the ticks. SystemWallClock uses the same path, taking the local calendar fields and turning them
 * into ticks with FromDateTime.
 */
#include "engine/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days since 0001-01-01 for a proleptic Gregorian date (Howard Hinnant's civil algorithm,
// shifted from the 1970 epoch).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Division truncates toward zero; the -399 makes it round down for negative years, so that yoe
    // stays within 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}

constexpr int64_t kDaysTo1970 = 719162;  // 0001-01-01 .. 1970-01-01

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives 145999
    // / 365 = 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March = 0, so 10 is January, and the next line then adds the year that
    // DaysFromCivil took off.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

}  // namespace

namespace TickStamp {

int64_t FromDateTime(const DateTime& dt) {
    int64_t days = DaysFromCivil(dt.year, dt.month, dt.day) + kDaysTo1970;
    int64_t secs = days * 86400 + dt.hour * 3600 + dt.minute * 60 + dt.second;
    return secs * kTicksPerSecond;
}

DateTime ToDateTime(int64_t ticks) {
    // The part below a second is dropped, so converting back with FromDateTime gives the start of
    // that second.
    int64_t secs = ticks / kTicksPerSecond;
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    DateTime dt;
    CivilFromDays(days - kDaysTo1970, dt.year, dt.month, dt.day);
    dt.hour = static_cast<int>(rem / 3600);
    dt.minute = static_cast<int>(rem % 3600 / 60);
    dt.second = static_cast<int>(rem % 60);
    return dt;
}

std::string ToText(int64_t ticks) { return std::to_string(ticks); }

std::optional<uint64_t> Parse(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow would wrap unnoticed. After
        // 1844674407370955161 a final 5 still fits and a 6 is refused.
        if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

int64_t ElapsedMs(uint64_t saved, int64_t now) {
    // Saved moments beyond the signed range are far future: treat as "clock earlier".
    if (saved > static_cast<uint64_t>(INT64_MAX)) return INT64_MIN / 2;
    // The division truncates toward zero, so a difference of less than 10,000 ticks in either
    // direction gives 0.
    return (now - static_cast<int64_t>(saved)) / kTicksPerMillisecond;
}

std::optional<DateTime> ParseIso(const std::string& text) {
    DateTime dt;
    char tail = 0;
    // The extra %c catches trailing text: a seventh field is then read and the count is no longer
    // 6, so "2024-01-02T03:04:05Z" is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &dt.year, &dt.month, &dt.day, &dt.hour,
                    &dt.minute, &dt.second, &tail) != 6)
        return std::nullopt;
    if (dt.year < 1 || dt.month < 1 || dt.month > 12 || dt.day < 1 || dt.day > 31 || dt.hour > 23 ||
        dt.minute > 59 || dt.second > 59)
        return std::nullopt;
    return dt;
}

std::string ToIso(const DateTime& dt) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", dt.year, dt.month, dt.day, dt.hour,
                  dt.minute, dt.second);
    return buf;
}

}  // namespace TickStamp

int64_t SystemWallClock::NowTicks() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    auto us = duration_cast<microseconds>(now.time_since_epoch()).count();
    std::time_t t = static_cast<std::time_t>(us / 1'000'000);
    // The local time of the current second is worked out once a second (the game asks for the
    // time many times a frame); a zone or summer-time change falls on a second, so nothing is lost.
    thread_local std::time_t second = -1;
    thread_local int64_t secondTicks = 0;
    // Each thread has its own cached second, so no lock is needed. The -1 test forces the
    // conversion while the cache is still unfilled.
    if (t != second || second == -1) {
        std::tm local{};
        localtime_r(&t, &local);
        DateTime dt{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
        secondTicks = TickStamp::FromDateTime(dt);
        second = t;
    }
    // A microsecond is 10 ticks: 250,000 of them add 2,500,000.
    return secondTicks + (us % 1'000'000) * 10;
}

}  // namespace engine
