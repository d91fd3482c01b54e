/*
 * Decides each frame whether the hint over an empty tank is visible, until done_ ends the work for
 * this component. Finding no tank, a saved flag or a second tank ends it at once; otherwise it
 * waits for the first fish.
 */
#include "tank_screen/FirstFishHint.h"

#include "aquarium/FishTank.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tank_screen/FishTankManager.h"

void FirstFishHint::Show(bool shown) {
    if (engine::GameObject* h = Hint.get(); h && h->activeSelf() != shown) h->SetActive(shown);
}

void FirstFishHint::Update() {
    if (done_) return;
    // The saved fish are placed as the tank starts; the first frame may not see them yet.
    if (++frames_ < 3) return;
    engine::Prefs& p = runtime().prefs();
    FishTank* tank = Tank.get();
    if (!tank || p.GetInt(Keys::kFirstFishHint, 0) != 0 || p.GetInt(Keys::kTankCount, 0) > 1) {
        Show(false);
        done_ = true;
        return;
    }
    if (!tank->AllFishes.empty()) {
        // The flag is saved only if an earlier frame saw the tank empty; fish present from the
        // start end the hint without writing it.
        if (watching_) p.SetInt(Keys::kFirstFishHint, 1);
        Show(false);
        done_ = true;
        return;
    }
    watching_ = true;
    const FishTankManager* m = Manager.get();
    const bool busy = m && (m->PanelMode || m->FeedMode || m->RemoveMode || m->CleanMode ||
                             (m->EditPanel && m->EditPanel->activeSelf()));
    Show(!busy);
}
