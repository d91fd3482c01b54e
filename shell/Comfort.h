#pragma once
// The player's comfort settings: text size (100, 125 or 150 %), reduced motion, hold to clean and
// the battery saver. They are saved under keys of their own and applied to the runtime at once,
// so every screen follows them: labels grow (and shrink back to fit their panels), tweens land at
// once and bursts stay still, a finger held on the dusty glass cleans a growing circle, and with
// the battery saver every screen draws at 30 frames a second.
#include "engine/runtime.h"

namespace Comfort {

inline constexpr int kTextSizes[] = {100, 125, 150};

struct Choice {
    int textSize = 100;  // one of kTextSizes
    bool reducedMotion = false;
    bool holdToClean = false;
    bool batterySaver = false;
};

// The stored choice; a stored text size that is not one of kTextSizes reads as 100.
Choice Stored(const engine::Runtime& rt);
// Stores the choice and applies it to the runtime.
void Save(engine::Runtime& rt, const Choice& c);
// Applies the stored choice (at start-up); without a store, the defaults.
void ApplyStored(engine::Runtime& rt);

}  // namespace Comfort
