/*
 * Reads the player's choice from the preferences, writes it back, and hands it to the runtime in
 * the engine's own form; saving and start-up both end in the same Apply.
 */
#include "shell/Comfort.h"

#include <algorithm>

#include "core/SavedKeys.h"
#include "engine/prefs.h"

namespace Comfort {
namespace {

void Apply(engine::Runtime& rt, const Choice& c) {
    engine::Comfort e;
    // Percent becomes a factor: 125 gives 1.25.
    e.textScale = static_cast<float>(c.textSize) / 100.0f;
    e.reducedMotion = c.reducedMotion;
    e.holdToScratch = c.holdToClean;
    e.batterySaver = c.batterySaver;
    rt.SetComfort(e);
}

}  // namespace

Choice Stored(const engine::Runtime& rt) {
    Choice c;
    if (!rt.HasPrefs()) return c;
    const engine::Prefs& p = rt.prefs();
    const int size = p.GetInt(Keys::kTextSize, Keys::kDefaultTextSize);
    // A size outside the list leaves the default of Choice in place, so a damaged value cannot
    // scale the text.
    if (std::find(std::begin(kTextSizes), std::end(kTextSizes), size) != std::end(kTextSizes)) c.textSize = size;
    c.reducedMotion = p.GetInt(Keys::kReducedMotion, 0) != 0;
    c.holdToClean = p.GetInt(Keys::kHoldToClean, 0) != 0;
    c.batterySaver = p.GetInt(Keys::kBatterySaver, 0) != 0;
    return c;
}

void Save(engine::Runtime& rt, const Choice& c) {
    if (rt.HasPrefs()) {
        engine::Prefs& p = rt.prefs();
        engine::Prefs::Batch batch(p);
        p.SetInt(Keys::kTextSize, c.textSize);
        p.SetInt(Keys::kReducedMotion, c.reducedMotion ? 1 : 0);
        p.SetInt(Keys::kHoldToClean, c.holdToClean ? 1 : 0);
        p.SetInt(Keys::kBatterySaver, c.batterySaver ? 1 : 0);
        batch.Commit();
    }
    // Applied even without a store, so the choice still holds for this run.
    Apply(rt, c);
}

void ApplyStored(engine::Runtime& rt) { Apply(rt, Stored(rt)); }

}  // namespace Comfort
