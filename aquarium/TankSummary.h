#pragma once
// What a tank needs from the player, read from the saved keys alone, without building the tank:
// how many fish it holds, how many are fed, hungry or dead now, when the next one becomes hungry
// and when the next one dies, and how dusty the glass is.
//
// It follows the tank's own rules (FishTank, FishBehaviour, Dust): hungry once 5 hours have
// passed since the last meal, dead after 18; a clock that reads earlier than a saved moment
// counts as no time passed; a missing or unreadable moment counts as just fed (or just
// cleaned), as the tank treats it when it opens; a fish whose catalogue id the catalogue does not
// know is not shown by the tank, so it is not counted. Relaxed care (core/RelaxedCare.h) is
// followed as the fish follow it. The home list shows this for every tank.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Prefs;
}

struct TankSummary {
    // The delays of the game, in milliseconds, as the tank's components hold them.
    struct Rules {
        int knownFish = 0;             // catalogue ids 0 .. knownFish-1 are fish the tank shows
        float hungryMs = 18000000;     // 5 hours
        float deathMs = 64800000;      // 18 hours
        float dustMs = 172800000;      // 2 days
    };

    int fish = 0;    // fish the tank shows
    int fed = 0;
    int hungry = 0;  // hungry and still alive
    int veryHungry = 0;  // of those, past their death moment and kept alive by relaxed care
    int dead = 0;
    bool relaxed = false;  // relaxed care is on: no fish dies
    // Wall-clock moments (ticks) of the next fish to become hungry (of the fed ones) and of the
    // next death (of the living ones); empty when there is none (no fish dies while relaxed care is
    // on).
    std::optional<uint64_t> nextHungry;
    std::optional<uint64_t> nextDeath;
    // Seconds left until those moments, as the fish's own timers count them now.
    float secondsToNextHungry = 0;
    float secondsToNextDeath = 0;
    float dust = 0;  // 0 clean .. 1 complete

    int DustPercent() const;

    // Whole hours (or minutes under an hour) of a time left, rounded down so the promise holds;
    // empty under a minute.
    static std::string TimeLeft(float seconds);

    static TankSummary Read(const engine::Prefs& prefs, std::string_view tank, int64_t nowTicks, const Rules& rules);
};
