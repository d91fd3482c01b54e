// Sections: reading the files · checking one entry · the templates.
#include "aquarium/Catalogue.h"

#include "core/ContentText.h"
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "aquarium/Acces.h"
#include "aquarium/Fish.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/HungerRing.h"
#include "aquarium/Plant.h"
#include "aquarium/PlantSway.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/runtime.h"

using engine::GameObject;
using engine::SpriteRef;
using engine::Vec2;
using engine::Vec3;
using json = nlohmann::json;

namespace {

constexpr int kFishLayer = 12;
constexpr const char* kHungerIcon = "art/fish/hunger.svg";
constexpr const char* kFullSign = "art/fish/full.svg";
constexpr int kRingSteps = 13;  // one segment per hour between hunger and death
// Wider than the 0.45 of the hunger icon in FishTemplate, so that the ring shows around it.
constexpr float kRingSize = 0.72f;

// Collects the problems of one file, each line naming the file and the entry.
struct Report {
    // The path as given to the loader; it opens each problem line.
    std::string file;
    // Refers to the catalogue's own `problems`, so the catalogue must outlive the report.
    std::vector<std::string>& lines;
    // `where` is empty for a problem of the whole file, or an entry's prefix that already ends in
    // ": ".
    void Add(const std::string& where, const std::string& what) {
        std::string line = file + ": " + where + what;
        // Logged before the move below, which leaves `line` without its text.
        engine::Log::Line(line);
        lines.push_back(std::move(line));
    }
};

// Gives the parsed document, or nothing once the reason has been reported, so callers just return.
std::optional<json> ReadJson(const std::string& path, Report& report) {
    const engine::FileRead text = engine::ReadFile(path);
    if (!text.ok()) {
        report.Add("", "cannot be read (the file is missing or unreadable)");
        return std::nullopt;
    }
    try {
        json doc = json::parse(text.bytes);
        // Runs before any entry is read, so the readers below see the document as Translate leaves
        // it. It is told the bare file name, such as "fishes.json", not the path.
        content::Translate(doc, std::filesystem::path(path).filename().string());
        return doc;
    } catch (const json::parse_error& e) {
        // Only parse errors are turned into a report; any other exception goes on to the caller.
        report.Add("", std::string("is not valid JSON (") + e.what() + ")");
        return std::nullopt;
    }
}

// One entry of a list, checked field by field; a bad field is reported and replaced so that
// the entry keeps its place (its index is a saved id).
class EntryReader {
public:
    // Keeps references to the report and the JSON entry, so both must outlive the reader. The
    // prefix reads like: fish entry 2 ("Goldie"): , counting from 0 as the saved ids do. The name
    // is left out when it is absent or not a text.
    EntryReader(Report& r, const std::string& list, size_t index, const json& e) : report_(r), entry_(e) {
        where_ = list + " entry " + std::to_string(index);
        if (e.is_object() && e.contains("name") && e["name"].is_string())
            where_ += " (\"" + e["name"].get<std::string>() + "\")";
        where_ += ": ";
        if (!e.is_object()) Bad("is not an object");
    }
    // Turns false at the first Bad and stays so. Ask after the last field has been read, or a
    // later fault is missed.
    bool ok() const { return ok_; }

    // An entry that is not an object returns quietly here, because the constructor has already
    // reported it.
    std::string Name(const std::string& fallback) {
        if (!entry_.is_object()) return fallback;
        const json* v = Find("name");
        if (v && v->is_string() && !v->get<std::string>().empty()) return v->get<std::string>();
        Bad(v ? "\"name\" must be a non-empty text" : "has no \"name\"");
        return fallback;
    }
    // Whole numbers written as decimals count too: 120 and 120.0 both give 120, while 120.5 and
    // "120" are refused. The 0 returned then comes with ok() false, so it does not stand for a
    // free item.
    int Price() {
        const json* v = Find("price");
        if (v && v->is_number_integer()) return v->get<int>();
        if (v && v->is_number_float() && std::floor(v->get<double>()) == v->get<double>())
            return static_cast<int>(v->get<double>());
        Bad(v ? "\"price\" must be a whole number of coins" : "has no \"price\"");
        return 0;
    }
    // A field that is absent, 0, negative or not a number is reported and gives the fallback, so
    // templates get a size above 0.
    float Positive(const char* field, float fallback) {
        const json* v = Find(field);
        if (v && v->is_number() && v->get<double>() > 0 && std::isfinite(v->get<double>()))
            return static_cast<float>(v->get<double>());
        Bad(v ? std::string("\"") + field + "\" must be a number above 0"
              : std::string("has no \"") + field + "\"");
        return fallback;
    }
    // A picture under the content folder; a missing one is drawn as a placeholder.
    SpriteRef Picture(const char* field, Vec2 pivot, bool required = true) {
        // Three outcomes to keep apart. An absent optional field gives null without a report, and
        // the caller decides what that means. An absent required field, or a value that is not a
        // path, takes the entry off sale. A path whose picture cannot be loaded still gives a
        // placeholder.
        const json* v = Find(field);
        if (!v) {
            if (required) Bad(std::string("has no \"") + field + "\"");
            return required ? Catalogue::Placeholder(pivot) : nullptr;
        }
        if (!v->is_string() || v->get<std::string>().empty()) {
            Bad(std::string("\"") + field + "\" must be the path of a picture");
            return Catalogue::Placeholder(pivot);
        }
        std::string path = v->get<std::string>();
        SpriteRef s;
        if (engine::FileExists(engine::ContentFile(path)))
            s = engine::SpriteLibrary::Load(path, pivot);
        if (!s) {
            // Goes to the report directly and not through Bad, so a lost picture file alone leaves
            // the entry for sale.
            report_.Add(where_, "picture " + path + " is missing or unreadable; a placeholder is shown");
            return Catalogue::Placeholder(pivot);
        }
        return s;
    }
    // Optional: an absent field gives the fallback without a word. [0.1, 0.5] is taken, while
    // [1.2, 0.5] or a list of three is reported and takes the entry off sale.
    Vec2 Pivot(const char* field, Vec2 fallback) {
        const json* v = Find(field);
        if (!v) return fallback;
        if (v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number()) {
            Vec2 p((*v)[0].get<float>(), (*v)[1].get<float>());
            if (p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) return p;
        }
        Bad(std::string("\"") + field + "\" must be two fractions [x, y] from 0 to 1");
        return fallback;
    }

private:
    // Null means absent, or that the entry is no object. A field written as JSON null is found, so
    // it gets the "must be" message and not the "has no" one. The pointer leads into the entry and
    // lives as long as the document.
    const json* Find(const char* field) const {
        if (!entry_.is_object()) return nullptr;
        auto it = entry_.find(field);
        return it == entry_.end() ? nullptr : &*it;
    }
    // The one place that clears ok_. Use it for faults that should stop the sale, and report_.Add
    // for those that should not.
    void Bad(const std::string& what) {
        report_.Add(where_, what + "; the entry is kept in its place but is not for sale");
        ok_ = false;
    }
    Report& report_;
    const json& entry_;
    std::string where_;
    bool ok_ = true;
};

// Appends one record per list entry in file order, bad ones included, so that a fish's position
// stays equal to its saved id. The icon, the sign and the rings are loaded once and shared by all
// the looks. If the file cannot be read or holds no list, no fish are added.
void LoadFishFile(const std::string& path, Catalogue& cat) {
    Report report{path, cat.problems};
    auto doc = ReadJson(path, report);
    if (!doc) return;
    if (!doc->is_array()) {
        report.Add("", "must hold a list (a JSON array) of fish entries; no fish are loaded");
        return;
    }
    SpriteRef hunger;
    if (engine::FileExists(engine::ContentFile(kHungerIcon)))
        hunger = engine::SpriteLibrary::Load(kHungerIcon, {0.5f, 0.5f});
    if (!hunger) {
        report.Add("", std::string("the hunger icon ") + kHungerIcon + " is missing; a placeholder is shown");
        // The template makes a FeedIcon for every fish, so the icon needs some sprite. The full
        // sign below may stay null, and then FishTemplate leaves that object out.
        hunger = Catalogue::Placeholder({0.5f, 0.5f});
    }
    SpriteRef full;
    if (engine::FileExists(engine::ContentFile(kFullSign))) full = engine::SpriteLibrary::Load(kFullSign, {0.5f, 0.5f});
    if (!full) report.Add("", std::string("the full sign ") + kFullSign + " is missing; fed fish show no sign");
    // The ring around the icon, art/fish/ring_01.svg (one segment lit) .. ring_13.svg (full).
    auto rings = std::make_shared<std::vector<SpriteRef>>();
    // All or nothing: the first missing step drops the whole set, and a null `rings` tells
    // FishTemplate to make no ring. When it is not null it therefore holds all 13 steps, in order.
    for (int k = 1; k <= kRingSteps; ++k) {
        char path[40];
        std::snprintf(path, sizeof path, "art/fish/ring_%02d.svg", k);
        SpriteRef ring;
        if (engine::FileExists(engine::ContentFile(path)))
            ring = engine::SpriteLibrary::Load(path, {0.5f, 0.5f});
        if (!ring) {
            report.Add("", std::string("the hunger ring ") + path + " is missing; hungry fish show no ring");
            rings.reset();
            break;
        }
        rings->push_back(std::move(ring));
    }
    for (size_t i = 0; i < doc->size(); ++i) {
        const json& e = (*doc)[i];
        EntryReader r(report, "fish", i, e);
        Fishes rec;
        rec.Fishname = r.Name("Fish " + std::to_string(i));
        rec.Price = r.Price();
        Catalogue::FishLook look;
        look.body = r.Picture("picture", {0.5f, 0.5f});
        // Read before the tail, because the tail picture is loaded with this point as its pivot;
        // FishAnimation gets the same point later.
        look.tailPivot = r.Pivot("tailPivot", {0.5f, 0.5f});
        // Optional: null here means a fish drawn in one piece, with no Tail object.
        look.tail = r.Picture("tail", look.tailPivot, false);
        look.length = r.Positive("length", 1.2f);
        look.hunger = hunger;
        look.full = full;
        look.rings = rings;
        // The shop shows the whole fish, tail and all; an entry without that picture shows its body.
        rec.FishSpr = r.Picture("whole", {0.5f, 0.5f}, false);
        if (!rec.FishSpr) rec.FishSpr = look.body;
        rec.Fish = Catalogue::FishTemplate(rec.Fishname, look);
        // Must follow the last read from `r`, since any of the fields above can clear the flag.
        rec.Available = r.ok();
        cat.fishes.push_back(std::move(rec));
    }
}

// A plant or an accessory: the same fields under their own names.
struct Decoration {
    std::string name;
    SpriteRef picture;
    engine::PrefabRef prefab;
    int price = 0;
    bool ok = true;
};

// `what` names the entry in problem lines ("plant entry 4"), and `label` makes the name for one
// that has none ("Plant 4").
Decoration ReadDecoration(Report& report, const char* what, const char* label, size_t i, const json& entry,
                          float defaultHeight, bool plant) {
    EntryReader r(report, what, i, entry);
    Decoration d;
    d.name = r.Name(std::string(label) + " " + std::to_string(i));
    d.price = r.Price();
    // The pivot is the middle of the picture's bottom edge, so that a decoration stands on its
    // position; DecorTemplate places its collider to match.
    d.picture = r.Picture("picture", {0.5f, 1.0f});
    const float height = r.Positive("height", defaultHeight);
    d.prefab = Catalogue::DecorTemplate(d.name, d.picture, height, plant);
    d.ok = r.ok();
    return d;
}

// The three lists are independent: a missing or malformed one is reported and the others still
// load. Within a list, each entry adds one element, so positions keep matching the saved ids.
void LoadDecorFile(const std::string& path, Catalogue& cat) {
    Report report{path, cat.problems};
    auto doc = ReadJson(path, report);
    if (!doc) return;
    if (!doc->is_object()) {
        report.Add("", "must hold an object with \"plants\", \"access\" and \"sands\"; no decorations are loaded");
        return;
    }
    // Returns a pointer into `doc`, which lives until the end of this function, or null after
    // reporting why.
    auto list = [&](const char* name) -> const json* {
        auto it = doc->find(name);
        if (it == doc->end()) {
            report.Add("", std::string("has no \"") + name + "\" list");
            return nullptr;
        }
        if (!it->is_array()) {
            report.Add("", std::string("\"") + name + "\" must be a list (a JSON array)");
            return nullptr;
        }
        return &*it;
    };
    if (const json* plants = list("plants"))
        for (size_t i = 0; i < plants->size(); ++i) {
            Decoration d = ReadDecoration(report, "plant", "Plant", i, (*plants)[i], 2.0f, true);
            cat.plants.push_back(Plants{d.name, d.picture, d.prefab, d.price, d.ok});
        }
    if (const json* access = list("access"))
        for (size_t i = 0; i < access->size(); ++i) {
            Decoration d = ReadDecoration(report, "accessory", "Accessory", i, (*access)[i], 1.5f, false);
            cat.access.push_back(::Access{d.name, d.picture, d.prefab, d.price, d.ok});
        }
    if (const json* sands = list("sands"))
        for (size_t i = 0; i < sands->size(); ++i) {
            const json& s = (*sands)[i];
            std::string where = "sand " + std::to_string(i) + ": ";
            SpriteRef sprite;
            // A sand is a bare path with no price or sale flag, so it goes without EntryReader and
            // a fault costs it nothing but its picture.
            if (!s.is_string()) {
                report.Add(where, "must be the path of a picture; a placeholder is shown");
            } else {
                std::string p = s.get<std::string>();
                if (engine::FileExists(engine::ContentFile(p)))
                    sprite = engine::SpriteLibrary::Load(p, {0.5f, 0.0f});
                if (!sprite) report.Add(where, "picture " + p + " is missing or unreadable; a placeholder is shown");
            }
            // The placeholder has the same pivot as a loaded sand, and it fills the slot so that
            // later sands do not move up.
            cat.sands.push_back(sprite ? sprite : Catalogue::Placeholder({0.5f, 0.0f}));
        }
}

}  // namespace

// A file that fails does not stop the other. Callers get whatever could be loaded, with the faults
// of both files in `problems`, fish first.
Catalogue Catalogue::Load(const std::string& fishesFile, const std::string& decorFile) {
    Catalogue cat;
    LoadFishFile(fishesFile, cat);
    LoadDecorFile(decorFile, cat);
    return cat;
}

Catalogue Catalogue::LoadContent() {
    return Load(engine::ContentFile("fishes.json"), engine::ContentFile("decor.json"));
}

// A sprite with a size and a pivot but no picture set. The size is above 0 so that the templates
// can work out proportions from it: at a height of 2, the 240 by 160 gives a decoration 3 wide.
// Each call makes a new one, as the pivots differ.
SpriteRef Catalogue::Placeholder(Vec2 pivot) {
    auto s = std::make_shared<engine::Sprite>();
    s->width = 240;
    s->height = 160;
    s->pivot = pivot;
    return s;
}

// ---- the templates

engine::PrefabRef Catalogue::FishTemplate(const std::string& name, const FishLook& look) {
    // Nothing is created yet: the prefab keeps a recipe, and `build` puts the components and child
    // objects on the root it is given.
    auto p = std::make_shared<engine::Prefab>();
    p->name = name;
    // `look` is captured by copy because the caller's one is gone by the time the recipe runs. The
    // copy shares the sprites and the ring list.
    p->build = [look](GameObject& root) {
        auto& rt = root.runtime();
        auto& rb = root.AddComponent<engine::Rigidbody>();
        rb.useGravity = false;
        root.AddComponent<Fish>();
        auto& life = root.AddComponent<FishBehaviour>();
        auto& anim = root.AddComponent<FishAnimation>();
        anim.length = look.length;
        anim.tailPivot = look.tailPivot;

        // Adds a child of the root that draws one sprite in the "Fish" sorting layer. The sizes
        // passed here set the width and leave the height at 0.
        auto picture = [&](const char* part, SpriteRef sprite, Vec2 size) -> engine::SpriteRenderer& {
            GameObject& o = rt.CreateObject(part, &root);
            auto& sr = o.AddComponent<engine::SpriteRenderer>();
            sr.sprite = std::move(sprite);
            sr.sortingLayerName = "Fish";
            sr.size = size;
            return sr;
        };
        if (look.tail) anim.Tail = &picture("Tail", look.tail, {look.length, 0});
        anim.Body = &picture("Body", look.body, {look.length, 0});

        // Height over width of the body, used for the collider alone. With the fallback 0.66 and a
        // length of 1.2, the box below is 0.96 wide and about 0.48 high.
        float aspect = look.body && look.body->width > 0 ? look.body->height / look.body->width : 0.66f;
        GameObject& col = rt.CreateObject("Collider", &root);
        // Tag and layer are on this child, which carries the box; the Fish component is on its
        // parent, the root.
        col.tag = "Fish";
        col.layer = kFishLayer;
        auto& box = col.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        // The fish's body, without the empty margins of its picture.
        box.size = {look.length * 0.8f, look.length * aspect * 0.6f, 0.5f};
        anim.Collider = &col;

        auto& icon = picture("FeedIcon", look.hunger, {0.45f, 0});
        icon.sortingOrder = 1;
        // The icon and the sign start hidden. Both FishBehaviour and FishAnimation hold pointers
        // to them.
        icon.gameObject().SetActive(false);
        life.FeedIcon = &icon.gameObject();
        anim.FeedIcon = &icon.gameObject();
        // Without the picture, FullSign is not set in either component, so their code has to allow
        // for a fish that has no sign.
        if (look.full) {
            auto& sign = picture("FullSign", look.full, {0.45f, 0});
            sign.sortingOrder = 1;
            sign.gameObject().SetActive(false);
            life.FullSign = &sign.gameObject();
            anim.FullSign = &sign.gameObject();
        }
        if (look.rings) {
            // Around the icon and just behind it; it shows and hides with the icon.
            GameObject& ringObj = rt.CreateObject("HungerRing", &icon.gameObject());
            ringObj.transform().SetLocalPosition({0, 0, 0.001f});
            auto& ring = ringObj.AddComponent<engine::SpriteRenderer>();
            // Starts with the full ring. back() needs a list that is not empty, which LoadFishFile
            // ensures by passing either all the steps or null.
            ring.sprite = look.rings->back();
            ring.sortingLayerName = "Fish";
            ring.sortingOrder = 1;
            ring.size = {kRingSize, kRingSize};
            ringObj.AddComponentWith<HungerRing>([&](HungerRing& h) {
                // One list serves all the fish, so a change made through it would show on every
                // ring.
                h.Steps = look.rings;
                h.Look = ring;
                h.Life = life;
            });
        }
    };
    return p;
}

// Plants and accessories share this recipe; `plant` chooses the tag, the resting height and the
// components. Like FishTemplate, it captures by copy what `build` needs later.
engine::PrefabRef Catalogue::DecorTemplate(const std::string& name, SpriteRef picture, float height, bool plant) {
    auto p = std::make_shared<engine::Prefab>();
    p->name = name;
    p->tag = plant ? "Plants" : "Access";
    p->position = {0, plant ? kPlantY : kAccessY, kDecorZ};
    p->build = [picture, height, plant](GameObject& root) {
        auto& sr = root.AddComponent<engine::SpriteRenderer>();
        sr.sprite = picture;
        sr.sortingLayerName = "plants";
        sr.size = {0, height};
        // The renderer is given just the height, so the width for the collider is worked out from
        // the picture's proportions. A picture without a height, or none at all, gets a square
        // box.
        float width = picture && picture->height > 0 ? height * picture->width / picture->height : height;
        auto& box = root.AddComponent<engine::BoxCollider2D>();
        // The picture stands on its base: it spans 0 .. height above the object's position.
        box.size = {width, height};
        // Raises the box by half its height, since it is centred on its offset: at a height of 2
        // the centre is at 1 and the box spans 0 to 2.
        box.offset = {0, height * 0.5f};
        if (plant) {
            root.AddComponent<::Plant>();
            root.AddComponent<PlantSway>();
        } else {
            // MyId is still 0 at this point: the template is not told the catalogue index, so the
            // code that places the accessory has to set it.
            root.AddComponent<Acces>();
        }
    };
    return p;
}
