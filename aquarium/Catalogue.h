#pragma once
// The item catalogue: one record per fish species, plant and accessory, read from the content
// files, with the object templates that a tank places. A record's index in its list is the
// catalogue id saved for every placed item, so an entry never disappears from the list: a
// malformed entry keeps its place (not for sale, with a placeholder look) and every problem is
// reported with the file and the entry it concerns.
#include <memory>
#include <string>
#include <vector>

#include "engine/prefab.h"
#include "engine/render.h"

// One fish species.
struct Fishes {
    std::string Fishname;
    engine::SpriteRef FishSpr;  // the shop picture
    engine::PrefabRef Fish;     // the fish placed in a tank
    int Price = 0;              // 0 or less: free
    bool Available = true;      // false for a malformed entry: keep it out of the shop
};

struct Plants {
    std::string Plantname;
    engine::SpriteRef PlantSpr;
    engine::PrefabRef Plant;
    int Price = 0;
    bool Available = true;
};

struct Access {
    std::string AccessoriesName;
    engine::SpriteRef AccessSpr;
    engine::PrefabRef Accessory;
    int Price = 0;
    bool Available = true;
};

class Catalogue {
public:
    std::vector<Fishes> fishes;
    std::vector<Plants> plants;
    std::vector<::Access> access;
    std::vector<engine::SpriteRef> sands;  // by sand id; a missing picture is a placeholder
    // One line per problem found, each naming the file and the entry; also written to the log.
    std::vector<std::string> problems;

    // Reads a fish file (an array of {"name","price","picture","tail","tailPivot","length"})
    // and a decoration file ({"plants":[{"name","price","picture","height"}], "access":[...],
    // "sands":[...]}). Paths are read as given; pictures are relative to the content folder.
    static Catalogue Load(const std::string& fishesFile, const std::string& decorFile);
    // content/fishes.json and content/decor.json.
    static Catalogue LoadContent();

    // Where templates put things (the scene's depth and the sand line).
    static constexpr float kPlantY = -3.6f;
    static constexpr float kAccessY = -4.0f;
    static constexpr float kDecorZ = 1.5f;

    // The look of one fish species, as the fish template needs it.
    struct FishLook {
        engine::SpriteRef body, tail, hunger;
        engine::SpriteRef full;  // the sign of a fed fish that a pellet reaches; none: no sign
        // The hunger ring's pictures, emptiest first (HungerRing); none: no ring.
        std::shared_ptr<const std::vector<engine::SpriteRef>> rings;
        engine::Vec2 tailPivot{0.5f, 0.5f};  // the tail joint in the tail picture (0,0 top left)
        float length = 1.2f;                 // drawn width of the picture in world units
    };
    static engine::PrefabRef FishTemplate(const std::string& name, const FishLook& look);
    // A plant ("Plants", swaying) or an accessory ("Access"): base at the bottom centre.
    static engine::PrefabRef DecorTemplate(const std::string& name, engine::SpriteRef picture, float height,
                                           bool plant);
    // Drawn where a picture is missing: a sprite with no file (the renderer shows nothing).
    static engine::SpriteRef Placeholder(engine::Vec2 pivot);
};
