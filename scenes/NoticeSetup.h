#pragma once
// Banners that a screen adds to its canvas: the restored-from-backup notice.
#include <string>

#include "engine/runtime.h"

namespace scenes {

// The banner's texts: restored from a backup ("{when}" for its date), put back after a restore
// that did not finish, started fresh ("{where}" for the folder of the damaged files).
struct RestoredTexts {
    std::string fromBackup, putBack, fresh;
};

// A banner under the title bar of a 1280 x 720 canvas.
void AddRestoredNotice(engine::Runtime& rt, engine::GameObject& canvas, const RestoredTexts& texts);

}  // namespace scenes
