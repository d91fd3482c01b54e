#pragma once
// `tankful photo --tank NAME --out FILE.png [--prefs FILE] [--window WxH]`: a photo of one tank
// without any UI, drawn offscreen (no window), as the tank screen's camera button takes it. The
// tank is read from a consistent copy of the store, so it works while the game runs and never
// changes the store.
#include <ostream>

#include "app/Args.h"

namespace app {

// Exit 0 with the photo written; 1 when it could not be drawn or written; 2 when the store has
// no tank of that name (the message lists the tanks there are).
int PhotoCommand(const Args& a, const std::string& store, std::ostream& out, std::ostream& err);

}  // namespace app
