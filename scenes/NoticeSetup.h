#pragma once
// Banners that a screen adds to its canvas: the restored-from-backup notice.
#include <string>

#include "engine/runtime.h"

namespace scenes {

// A banner under the title bar of a 1280 x 720 canvas; `text` holds "{when}" for the backup's date.
void AddRestoredNotice(engine::Runtime& rt, engine::GameObject& canvas, const std::string& text);

}  // namespace scenes
