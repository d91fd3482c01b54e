#pragma once
// What a reward button says about its next reward: "Ready!" when it can be taken now, else the
// time left in whole minutes, rounded up so that the reward is never there later than it says:
// "in 5 h 12 min", "in 5 h", "in 12 min". The daily bonus and the wheel both say it this way.
#include <optional>
#include <string>

struct CountdownWords {
    std::string ready = "Ready!";
    std::string hoursMinutes = "in {h} h {m} min";
    std::string hours = "in {h} h";
    std::string minutes = "in {m} min";
};

// `secondsLeft`: nullopt (or 0 and below) when the reward can be taken now.
std::string CountdownLine(std::optional<double> secondsLeft, const CountdownWords& words);
// The whole minutes shown for `secondsLeft` (rounded up); 0 when it is ready.
long long CountdownMinutes(std::optional<double> secondsLeft);
