#pragma once
// What a component is to the UI walk, found once per component type and remembered: the walk
// runs every frame over every UI object, and dynamic_cast (or type_info comparison by name)
// for each component of each object would be most of its cost.
#include "engine/ui.h"

namespace engine::ui_detail {

enum class Kind : unsigned char { Other, Graphic, Rect, Group, Scroll, Canvas, Anchor, Scratch };

Kind KindOf(const Component& c);

}  // namespace engine::ui_detail
