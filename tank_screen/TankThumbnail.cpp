/*
 * Start hangs Take on two runtime hooks, leaving the scene and going to the background. Take draws
 * the world into a newly named file and removes the tank's other pictures only after that save has
 * succeeded, so a failure keeps the older one.
 */
#include "tank_screen/TankThumbnail.h"

#include "core/Thumbnails.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tank_screen/FishTankManager.h"

void TankThumbnail::Start() {
    engine::Ref<TankThumbnail> self(this);
    runtime().leavingScene = [self] {
        if (TankThumbnail* t = self.get()) t->Take();
    };
    // A phone may stop the game in the background: the list shows the tank as it was left.
    runtime().goingToBackground = [self] {
        if (TankThumbnail* t = self.get()) t->Take();
    };
}

bool TankThumbnail::Take() {
    engine::Runtime& rt = runtime();
    auto* manager = rt.FindObjectOfType<FishTankManager>();
    // The saveWorldPicture hook may be unset; without it, a manager or a tank name, Take returns
    // false and touches no file.
    if (!manager || manager->FishTankName.empty() || !rt.saveWorldPicture) return false;
    const std::string& store = rt.prefs().Path();
    const std::string file = Thumbnails::NewFile(store, manager->FishTankName, rt.wallClock().NowTicks());
    if (!rt.saveWorldPicture(file, width, height)) {
        engine::Log::Line("The thumbnail of " + manager->FishTankName + " was not saved; the list keeps the older one");
        return false;
    }
    Thumbnails::RemoveOthers(store, manager->FishTankName, file);
    return true;
}
