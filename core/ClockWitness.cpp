/*
 * Notes the wall clock at a fixed interval of unscaled game time, from an object kept across scene
 * loads.
 */
#include "core/ClockWitness.h"

#include "core/SavedClock.h"
#include "engine/runtime.h"

ClockWitness& ClockWitness::Start(engine::Runtime& rt) {
    engine::GameObject& o = rt.CreateObject("ClockWitness");
    rt.DontDestroyOnLoad(o);
    ClockWitness& w = o.AddComponent<ClockWitness>();
    w.nextLook_ = rt.time.unscaledTime + kEverySeconds;
    return w;
}

void ClockWitness::Update() {
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    // Counted from t, not from the passed deadline, so one long frame brings one look, not
    // several.
    nextLook_ = t + kEverySeconds;
    SavedClock::Witness(runtime().prefs(), runtime().wallClock());
}
