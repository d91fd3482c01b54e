/*
 * Rounds seconds up to minutes and picks the wording whose parts are nonzero.
 */
#include "rewards/Countdown.h"

#include <cmath>

namespace {
// Replaces the first occurrence only; without the field the text stays unchanged.
std::string Fill(std::string text, const std::string& field, long long value) {
    if (auto at = text.find(field); at != std::string::npos) text.replace(at, field.size(), std::to_string(value));
    return text;
}
}  // namespace

long long CountdownMinutes(std::optional<double> secondsLeft) {
    if (!secondsLeft || !(*secondsLeft > 0)) return 0;
    // Half a second still gives 1, which keeps 0 for ready.
    return static_cast<long long>(std::ceil(*secondsLeft / 60.0));
}

std::string CountdownLine(std::optional<double> secondsLeft, const CountdownWords& words) {
    const long long minutes = CountdownMinutes(secondsLeft);
    if (minutes == 0) return words.ready;
    // 3541 seconds round up to 60 minutes, so h = 1 and m = 0.
    const long long h = minutes / 60, m = minutes % 60;
    if (h == 0) return Fill(words.minutes, "{m}", m);
    if (m == 0) return Fill(words.hours, "{h}", h);
    return Fill(Fill(words.hoursMinutes, "{h}", h), "{m}", m);
}
