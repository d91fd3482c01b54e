/*
 * Set updates the window and the stored choice together; Toggle flips whatever Now reports.
 */
#include "shell/WindowMode.h"

#include "core/SavedKeys.h"
#include "engine/prefs.h"

namespace WindowMode {

bool Stored(const engine::Runtime& rt) { return rt.HasPrefs() && rt.prefs().GetInt(Keys::kFullScreen, 0) != 0; }

bool Now(const engine::Runtime& rt) { return rt.isFullScreen ? rt.isFullScreen() : Stored(rt); }

void Set(engine::Runtime& rt, bool fullScreen) {
    // Without a window hook the choice is still stored, and Now then reads it back.
    if (rt.setFullScreen) rt.setFullScreen(fullScreen);
    if (rt.HasPrefs()) rt.prefs().SetInt(Keys::kFullScreen, fullScreen ? 1 : 0);
}

void Toggle(engine::Runtime& rt) { Set(rt, !Now(rt)); }

}  // namespace WindowMode
