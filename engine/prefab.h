#pragma once
// An object template: a recipe that builds a fresh copy of an object with its components and
// children. Instantiate() runs it; the template's transform values are readable without a copy
// (a plant's template position and scale are read when a plant is placed).
#include <functional>
#include <memory>
#include <string>

#include "engine/math.h"

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    Vec3 position{0};            // world position of the template
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};               // local scale of the template
    std::string tag = "Untagged";
    int layer = 0;
    // Adds the components and children to the new root (whose transform already holds the
    // values above). Runs inside a build batch: Awake comes after the whole copy exists.
    std::function<void(GameObject&)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

}  // namespace engine
