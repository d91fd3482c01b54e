#pragma once
// What a player would see of the running scene, for scripts: where an object is on screen,
// whether it can be seen and touched, and a one-line description of it.
//
// Screen rectangles are logical pixels of the 1280 x 720 reference, origin top left.
#include <optional>
#include <ostream>
#include <string>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/runtime.h"

namespace app {

// The screen rectangle of an object as drawn: a UI element under a canvas by its UIRect (cut
// to the scroll views it sits in), a world object by its sprite's bounds projected through the
// main camera. nullopt for an object that draws nothing with a place (no rect, no sprite, no
// camera).
std::optional<engine::Rect2> ScreenRectOf(engine::Runtime& rt, engine::GameObject& obj);

// Active, drawn (canvas on, group opacity above 0, sprite shown) and, when it has a rectangle,
// at least partly on screen. An active object that draws nothing counts as visible.
bool IsVisible(engine::Runtime& rt, engine::GameObject& obj);

// Takes touches: an interactable button, slider, input field or scroll view under groups that
// let touches through, or an enabled collider in the world.
bool IsInteractable(engine::GameObject& obj);

// "ui", "sprite" or "object", then the names of its components (UIRect left out).
std::string KindOf(engine::GameObject& obj);

// Objects are named by a path: names separated by "/", each a descendant (not necessarily a
// child) of the one before, the last the object itself: "AllTanksObj1/closeButton". A plain
// name is a path of one.
bool MatchesPath(const engine::GameObject& obj, const std::string& path);
// The shortest path that names only this object among the live objects: its own name when that
// is unique, else with as many of its ancestors' names in front as it takes.
std::string PathOf(engine::Runtime& rt, const engine::GameObject& obj);

// The first visible object at this path, or nullptr.
engine::GameObject* FindVisible(engine::Runtime& rt, const std::string& path);
// The first live object at this path (active ones only when asked), or nullptr.
engine::GameObject* FindNamed(engine::Runtime& rt, const std::string& path, bool activeOnly);

// One line per visible object, in creation order: PATH<TAB>KIND<TAB>X Y W H<TAB>yes|no
// ("-" for the rectangle of an object without one), after a header line starting with "#".
// PATH is the object's name, or PathOf where the name is not unique in the scene.
void DumpObjects(engine::Runtime& rt, std::ostream& out);

// The part of a rectangle that lies on a screen of that logical size (the 1280 x 720 reference
// by default); nullopt when none does.
std::optional<engine::Rect2> OnScreen(const engine::Rect2& r, engine::Vec2 screen = {engine::kRefWidth, engine::kRefHeight});

}  // namespace app
