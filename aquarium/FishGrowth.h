#pragma once
// How a fish grows up. A fish bought in a tank is born young, drawn at 60 % of its size, and grows
// evenly to its full size over its first 3 days of life; the moment of its birth is saved with it
// ("FISHBORN" + tank + unique id). A fish without that key (bought before fish grew, or shown in
// a demo tank) is grown. Growing changes only the size drawn: hunger, death and movement are the
// fish's own, whatever its age.
//
// The component sits on the fish root next to `Fish` and sets the root's scale to `FullScale`
// times the growth of the fish's age, from a second after it appears (the pop-up owns the scale
// until then) and every few seconds after that.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/prefs.h"

class FishGrowth : public engine::Component {
public:
    static constexpr float kYoungSize = 0.6f;
    static constexpr double kGrowingDays = 3.0;

    float FullScale = 1;         // the size of the fish once grown (its drawn size from 0.9 to 1.3)
    std::optional<uint64_t> Born;  // tick count of its birth; none: grown

    void Update() override;

    // The share of the full size at an age in days: 0.6 at birth (and before, for a clock set
    // back), rising evenly to 1 at 3 days and staying there.
    static float SizeAt(double ageDays);
    // The age in days at `nowTicks` (0 for a moment still to come), or none for a fish without a
    // saved birth.
    std::optional<double> AgeDays(int64_t nowTicks) const;
    // Whether the fish is still growing at `nowTicks`.
    bool Young(int64_t nowTicks) const;
    // The saved birth of a fish, when the key holds a readable moment.
    static std::optional<uint64_t> ReadBorn(const engine::Prefs& p, const std::string& key);

private:
    double shownAt_ = -1;  // unscaled game time the fish first updated
    double setAt_ = -1;    // unscaled game time its size was last set
    bool wasYoung_ = false;  // still growing when its size was last set
};
