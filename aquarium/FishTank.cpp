// Sections: creation and loading · placing fish · decorations · the save pass · removals ·
// dead fish · points and per-frame lists · entries the catalogue does not know.
#include "aquarium/FishTank.h"

#include <cmath>
#include <limits>

#include "aquarium/Acces.h"
#include "aquarium/DecorPlace.h"
#include "aquarium/Fish.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/Floating.h"
#include "aquarium/Plant.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"
#include "tank_screen/FishControl.h"
#include "tank_screen/FishTankManager.h"

using engine::GameObject;
using engine::Prefs;
using engine::Vec3;

namespace {

engine::SpriteRenderer* SpriteOf(GameObject& obj) { return obj.GetComponentInChildren<engine::SpriteRenderer>(true); }

// The item keys of one entry, in save-pass order, with their types.
struct ItemKey {
    std::string (*compose)(std::string_view tank, int i);
    Prefs::Type type;
};
const std::vector<ItemKey>& FishKeys() {
    static const std::vector<ItemKey> k{{Keys::FishId, Prefs::Type::Int}, {Keys::FishUid, Prefs::Type::String}};
    return k;
}
const std::vector<ItemKey>& PlantKeys() {
    static const std::vector<ItemKey> k{{Keys::PlantId, Prefs::Type::Int},
                                        {Keys::PlantPosX, Prefs::Type::Float},
                                        {Keys::PlantPosY, Prefs::Type::Float},
                                        {Keys::PlantSortId, Prefs::Type::Int},
                                        {Keys::PlantSize, Prefs::Type::Float}};
    return k;
}
const std::vector<ItemKey>& AccessKeys() {
    static const std::vector<ItemKey> k{{Keys::AccessId, Prefs::Type::Int},
                                        {Keys::AccessPosX, Prefs::Type::Float},
                                        {Keys::AccessPosY, Prefs::Type::Float},
                                        {Keys::AccessSortId, Prefs::Type::Int},
                                        {Keys::AccessSize, Prefs::Type::Float}};
    return k;
}

const std::vector<ItemKey>& KeysOf(bool fish, bool plant) {
    return fish ? FishKeys() : plant ? PlantKeys() : AccessKeys();
}

// Reads a key as it is stored, or nothing when it is absent. The store never asks whether a key
// exists, so absence shows as a default that no saved value of ours takes.
std::optional<Prefs::Value> ReadAsStored(const Prefs& p, const std::string& key, Prefs::Type type) {
    Prefs::Value v;
    v.type = type;
    switch (type) {
        case Prefs::Type::Int:
            v.i = p.GetInt(key, std::numeric_limits<int32_t>::min());
            if (v.i == std::numeric_limits<int32_t>::min()) return std::nullopt;
            break;
        case Prefs::Type::Float:
            v.f = p.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
            if (std::isnan(v.f)) return std::nullopt;
            break;
        case Prefs::Type::String: {
            static const std::string kAbsent("\x01<absent>\x01");
            v.s = p.GetString(key, kAbsent);
            if (v.s == kAbsent) return std::nullopt;
            break;
        }
    }
    return v;
}

bool InRange(const std::vector<engine::PrefabRef>& list, int id) {
    return id >= 0 && static_cast<size_t>(id) < list.size() && list[static_cast<size_t>(id)];
}

}  // namespace

// ---- creation and loading

FishTank::FishTank() {
    RegisterOperation("ScanForDeadFishes", [this] { ScanForDeadFishes(); });
    RegisterOperation("RemoveDeadFishes", [this] { RemoveDeadFishes(); });
}

void FishTank::Awake() {
    auto& rt = runtime();
    if (TankType == ::TankType::Real) {
        if (auto* control = rt.FindObjectOfType<FishControl>()) fishes = control->fishes;
        Fish.clear();
        for (const Fishes& f : fishes) Fish.push_back(f.Fish);
    }
    myCollider = gameObject().GetComponent<engine::Collider>();
    if (auto* manager = rt.FindObjectOfType<FishTankManager>()) FishTankName = manager->FishTankName;
    CheckForFishes();
    Invoke("ScanForDeadFishes", 1);
}

void FishTank::CheckForFishes() {
    if (TankType == ::TankType::Demo) {
        for (int id = 0; id < 5 && id < static_cast<int>(Fish.size()); ++id)
            if (GameObject* f = CreateFish(id))
                if (auto* life = f->GetComponent<FishBehaviour>()) life->SetEnabled(false);
        return;
    }
    const Prefs& p = runtime().prefs();
    int n = p.GetInt(Keys::FishCount(FishTankName), 0);
    for (int i = 0; i < n; ++i) CreateDefaultFish(p.GetInt(Keys::FishId(FishTankName, i), 0), i);
    n = p.GetInt(Keys::PlantCount(FishTankName), 0);
    for (int i = 0; i < n; ++i) CreateDefaultPlant(p.GetInt(Keys::PlantId(FishTankName, i), 0), i);
    n = p.GetInt(Keys::AccessCount(FishTankName), 0);
    for (int i = 0; i < n; ++i) CreateDefaultAccess(p.GetInt(Keys::AccessId(FishTankName, i), 0), i);
}

// ---- placing fish

GameObject& FishTank::PlaceFish(int ID, float& endScale) {
    auto& rt = runtime();
    GameObject& copy = rt.Instantiate(Fish[static_cast<size_t>(ID)], FishParent.get());
    // The order of the draws is part of the game: scale, the point (x, y, z), then the heading.
    endScale = rt.random.Range(0.9f, 1.3f);
    copy.transform().SetLocalScale(Vec3(0));
    copy.transform().SetPosition(GetPoints());
    float heading = rt.random.Range(0, 10) <= 2 ? 90.0f : -90.0f;
    engine::Quat turn = engine::QuatFromEuler({0, heading, 0});
    if (auto* rb = copy.GetComponent<engine::Rigidbody>()) rb->SetRotation(turn);
    else copy.transform().SetRotation(turn);
    if (auto* look = copy.GetComponent<FishAnimation>()) look->Pose();
    return copy;
}

GameObject* FishTank::CreateFish(int ID) {
    if (!InRange(Fish, ID)) {
        engine::Log::Line("CreateFish(" + std::to_string(ID) + "): no fish of that id in the catalogue of " +
                          std::to_string(Fish.size()) + "; nothing bought");
        return nullptr;
    }
    float endScale = 1;
    GameObject& copy = PlaceFish(ID, endScale);
    ExtensionMethods::Popup(copy, 0, endScale, 0.5f);
    auto* fish = copy.GetComponent<::Fish>();
    auto& rnd = runtime().random;
    int first = rnd.Range(1000, 10000);
    int second = rnd.Range(100, 999);
    if (fish) {
        fish->MyId = ID;
        fish->MyUniqueID = FishTankName + std::to_string(first) + std::to_string(second);
    }
    AllFishes.emplace_back(copy);
    // A demo tank shows fish only; it has no saved state to change.
    if (TankType == ::TankType::Demo) return &copy;
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::FishCount(FishTankName), +1);
    RefreshTankList();
    batch.Commit();
    return &copy;
}

GameObject* FishTank::CreateDefaultFish(int ID, int i) {
    if (!InRange(Fish, ID)) {
        KeepUnknown(Kind::Fish, i);
        return nullptr;
    }
    float endScale = 1;
    GameObject& copy = PlaceFish(ID, endScale);
    if (auto* fish = copy.GetComponent<::Fish>()) {
        fish->MyUniqueID = runtime().prefs().GetString(Keys::FishUid(FishTankName, i), "");
        fish->MyId = ID;
    }
    ExtensionMethods::Popup(copy, 0, endScale, 0.1f);
    AllFishes.emplace_back(copy);
    return &copy;
}

// ---- decorations

GameObject* FishTank::CreatePlant(int ID) {
    if (!InRange(Plant, ID)) {
        engine::Log::Line("CreatePlant(" + std::to_string(ID) + "): no plant of that id; nothing bought");
        return nullptr;
    }
    const engine::Prefab& tmpl = *Plant[static_cast<size_t>(ID)];
    GameObject& copy = runtime().Instantiate(tmpl, PlantParent.get());
    copy.transform().SetLocalScale(tmpl.scale);
    copy.transform().SetPosition(tmpl.position);
    if (auto* mark = copy.GetComponent<::Plant>()) mark->MyId = ID;
    AllPlant.emplace_back(copy);
    if (auto* sr = SpriteOf(copy)) {
        sr->sortingLayerName = SortLayer;
        sr->sortingOrder = LastIndex;
    }
    ++LastIndex;
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::PlantCount(FishTankName), +1);
    RefreshTankList();
    batch.Commit();
    return &copy;
}

GameObject* FishTank::CreateAccess(int ID) {
    if (!InRange(Access, ID)) {
        engine::Log::Line("CreateAccess(" + std::to_string(ID) + "): no accessory of that id; nothing bought");
        return nullptr;
    }
    const engine::Prefab& tmpl = *Access[static_cast<size_t>(ID)];
    GameObject& copy = runtime().Instantiate(tmpl, AccessParent.get());
    copy.transform().SetPosition(tmpl.position);
    if (auto* mark = copy.GetComponent<Acces>()) mark->MyId = ID;
    if (auto* sr = SpriteOf(copy)) {
        sr->sortingLayerName = SortLayer;
        sr->sortingOrder = LastIndex;
    }
    ++LastIndex;
    AllAccess.emplace_back(copy);
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::AccessCount(FishTankName), +1);
    RefreshTankList();
    batch.Commit();
    return &copy;
}

GameObject* FishTank::CreateDefaultPlant(int ID, int i) {
    if (!InRange(Plant, ID)) {
        KeepUnknown(Kind::Plant, i);
        return nullptr;
    }
    const Prefs& p = runtime().prefs();
    const engine::Prefab& tmpl = *Plant[static_cast<size_t>(ID)];
    GameObject& copy = runtime().Instantiate(tmpl, PlantParent.get());
    copy.transform().SetLocalScale(tmpl.scale);
    if (auto* mark = copy.GetComponent<::Plant>()) mark->MyId = ID;
    auto* sr = SpriteOf(copy);
    if (sr) sr->sortingLayerName = SortLayer;
    ChangeSize(copy, p.GetFloat(Keys::PlantSize(FishTankName, i), tmpl.scale.x));
    if (sr) sr->sortingOrder = p.GetInt(Keys::PlantSortId(FishTankName, i), 1);
    int order = p.GetInt(Keys::PlantSortId(FishTankName, i), 0);
    if (order < LastIndex) LastIndex = order;
    PlaceInside(copy, true,
                {p.GetFloat(Keys::PlantPosX(FishTankName, i), 0), p.GetFloat(Keys::PlantPosY(FishTankName, i), 0),
                 tmpl.position.z});
    AllPlant.emplace_back(copy);
    return &copy;
}

GameObject* FishTank::CreateDefaultAccess(int ID, int i) {
    if (!InRange(Access, ID)) {
        KeepUnknown(Kind::Access, i);
        return nullptr;
    }
    const Prefs& p = runtime().prefs();
    const engine::Prefab& tmpl = *Access[static_cast<size_t>(ID)];
    GameObject& copy = runtime().Instantiate(tmpl, AccessParent.get());
    copy.transform().SetPosition(tmpl.position);
    ChangeSize(copy, p.GetFloat(Keys::AccessSize(FishTankName, i), tmpl.scale.x));
    auto* sr = SpriteOf(copy);
    if (sr) {
        sr->sortingLayerName = SortLayer;
        sr->sortingOrder = p.GetInt(Keys::AccessSortId(FishTankName, i), 1);
    }
    int order = p.GetInt(Keys::AccessSortId(FishTankName, i), 0);
    if (order < LastIndex) LastIndex = order;
    if (auto* mark = copy.GetComponent<Acces>()) mark->MyId = ID;
    PlaceInside(copy, false,
                {p.GetFloat(Keys::AccessPosX(FishTankName, i), 0), p.GetFloat(Keys::AccessPosY(FishTankName, i), 0),
                 tmpl.position.z});
    AllAccess.emplace_back(copy);
    return &copy;
}

void FishTank::ChangeSize(GameObject& obj, float size) { obj.transform().SetLocalScale(Vec3(size)); }

// A saved place outside the tank shows at the nearest place inside; a readable one is kept for
// the save pass until the player moves the decoration (a damaged one is not worth keeping).
void FishTank::PlaceInside(GameObject& obj, bool plant, Vec3 saved) {
    Vec3 shown = DecorPlace::Inside(plant, saved, DecorPlace::HalfWidth(obj));
    obj.transform().SetPosition(shown);
    bool finite = std::isfinite(saved.x) && std::isfinite(saved.y);
    if (shown != saved && finite) obj.AddComponent<SavedPlace>().saved = saved;
}

// ---- the save pass

void FishTank::RefreshTankList() {
    Prefs::Batch batch(runtime().prefs());
    SaveFishes();
    SaveDecorations(Kind::Plant);
    SaveDecorations(Kind::Access);
    batch.Commit();
}

void FishTank::SaveFishes() {
    Prefs& p = runtime().prefs();
    int position = 0;
    size_t k = 0;
    auto keptUpTo = [&](size_t shown) {
        for (; k < keptFish_.size() && keptFish_[k].before <= shown; ++k) WriteKept(Kind::Fish, keptFish_[k], position++);
    };
    for (size_t s = 0; s < AllFishes.size(); ++s) {
        keptUpTo(s);
        GameObject* obj = AllFishes[s].get();
        auto* fish = obj ? obj->GetComponent<::Fish>() : nullptr;
        // A fish destroyed without being taken out of the list: its place keeps what it had.
        if (fish) {
            p.SetInt(Keys::FishId(FishTankName, position), fish->MyId);
            p.SetString(Keys::FishUid(FishTankName, position), fish->MyUniqueID);
        }
        ++position;
    }
    keptUpTo(std::numeric_limits<size_t>::max());
}

void FishTank::SaveDecorations(Kind kind) {
    Prefs& p = runtime().prefs();
    const bool plants = kind == Kind::Plant;
    const std::vector<ObjRef>& list = plants ? AllPlant : AllAccess;
    std::vector<Kept>& kept = KeptOf(kind);
    int position = 0;
    size_t k = 0;
    auto keptUpTo = [&](size_t shown) {
        for (; k < kept.size() && kept[k].before <= shown; ++k) WriteKept(kind, kept[k], position++);
    };
    for (size_t s = 0; s < list.size(); ++s) {
        keptUpTo(s);
        if (GameObject* obj = list[s].get()) {
            int id = 0;
            if (plants) {
                if (auto* m = obj->GetComponent<::Plant>()) id = m->MyId;
            } else if (auto* m = obj->GetComponent<Acces>()) {
                id = m->MyId;
            }
            Vec3 pos = obj->transform().position();
            if (auto* kept = obj->GetComponent<SavedPlace>(); kept && !kept->IsDestroying()) pos = kept->saved;
            auto* sr = SpriteOf(*obj);
            int order = sr ? sr->sortingOrder : 0;
            float size = obj->transform().localScale().x;
            if (plants) {
                p.SetInt(Keys::PlantId(FishTankName, position), id);
                p.SetFloat(Keys::PlantPosX(FishTankName, position), pos.x);
                p.SetFloat(Keys::PlantPosY(FishTankName, position), pos.y);
                p.SetInt(Keys::PlantSortId(FishTankName, position), order);
                p.SetFloat(Keys::PlantSize(FishTankName, position), size);
            } else {
                p.SetInt(Keys::AccessId(FishTankName, position), id);
                p.SetFloat(Keys::AccessPosX(FishTankName, position), pos.x);
                p.SetFloat(Keys::AccessPosY(FishTankName, position), pos.y);
                p.SetInt(Keys::AccessSortId(FishTankName, position), order);
                p.SetFloat(Keys::AccessSize(FishTankName, position), size);
            }
        }
        ++position;
    }
    keptUpTo(std::numeric_limits<size_t>::max());
}

void FishTank::StepCount(const std::string& key, int delta) {
    Prefs& p = runtime().prefs();
    p.SetInt(key, p.GetInt(key, 0) + delta);
}

// ---- removals

void FishTank::EraseShown(std::vector<ObjRef>& list, std::vector<Kept>& kept, size_t index) {
    list.erase(list.begin() + static_cast<long>(index));
    for (Kept& k : kept)
        if (k.before > index) --k.before;
}

void FishTank::RemoveFishFromTank(GameObject& obj) {
    // Only a fish of this tank lowers the count: anything else would make the count and the
    // list disagree, and the last saved fish would be lost at the next load.
    bool found = false;
    for (size_t s = 0; s < AllFishes.size() && !found; ++s)
        if (AllFishes[s].get() == &obj) {
            EraseShown(AllFishes, keptFish_, s);
            found = true;
        }
    if (!found) {
        engine::Log::Line("RemoveFishFromTank: " + obj.name + " is not a fish of tank \"" + FishTankName +
                          "\"; nothing changed");
        return;
    }
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::FishCount(FishTankName), -1);
    RefreshTankList();
    batch.Commit();
    if (GameSound* sound = GameSound::instance.get()) sound->PlaySound2(2);
}

void FishTank::RemovedPlantFromTank() {
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::PlantCount(FishTankName), -1);
    RefreshTankList();
    batch.Commit();
}

void FishTank::RemovedAccessFromTank() {
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::AccessCount(FishTankName), -1);
    RefreshTankList();
    batch.Commit();
}

void FishTank::RemoveItemFromTank(GameObject& obj) {
    for (size_t s = 0; s < AllPlant.size(); ++s)
        if (AllPlant[s].get() == &obj) {
            EraseShown(AllPlant, keptPlants_, s);
            RemovedPlantFromTank();
            runtime().Destroy(obj);
            return;
        }
    for (size_t s = 0; s < AllAccess.size(); ++s)
        if (AllAccess[s].get() == &obj) {
            EraseShown(AllAccess, keptAccess_, s);
            RemovedAccessFromTank();
            runtime().Destroy(obj);
            return;
        }
}

// ---- dead fish

void FishTank::ScanForDeadFishes() {
    int dead = 0;
    for (const ObjRef& r : AllFishes)
        if (GameObject* f = r.get())
            if (auto* life = f->GetComponent<FishBehaviour>(); life && life->WaitingForDeath) ++dead;
    if (dead < 1) return;
    if (GameObject* panel = Deadpanel.get()) panel->SetActive(true);
    if (engine::Text* label = deadCount_txt.get()) label->text = std::to_string(dead) + " Fishes";
}

void FishTank::RemoveDeadFishes() {
    if (GameObject* panel = Deadpanel.get()) panel->SetActive(false);
    int removed = 0;
    for (size_t s = 0; s < AllFishes.size();) {
        GameObject* f = AllFishes[s].get();
        auto* life = f ? f->GetComponent<FishBehaviour>() : nullptr;
        if (life && life->WaitingForDeath) {
            EraseShown(AllFishes, keptFish_, s);
            runtime().Destroy(*f);
            ++removed;
        } else {
            ++s;
        }
    }
    Prefs::Batch batch(runtime().prefs());
    StepCount(Keys::FishCount(FishTankName), -removed);
    RefreshTankList();
    batch.Commit();
}

// ---- points and per-frame lists

Vec3 FishTank::GetPoints() { return RandomPointInBounds(myCollider ? myCollider->bounds() : engine::Bounds{}); }

Vec3 FishTank::RandomPointInBounds(const engine::Bounds& b) {
    auto& rnd = runtime().random;
    Vec3 mn = b.Min(), mx = b.Max();
    float x = rnd.Range(mn.x, mx.x);
    float y = rnd.Range(mn.y, mx.y);
    float z = rnd.Range(mn.z, mx.z);
    return {x, y, z};
}

const engine::Bounds& FishTank::TankBounds() {
    int64_t frame = runtime().time.frameCount;
    if (boundsFrame_ != frame) {
        boundsFrame_ = frame;
        bounds_ = myCollider ? myCollider->bounds() : engine::Bounds{};
    }
    return bounds_;
}

const std::vector<Floating*>& FishTank::FloatingThisFrame() {
    int64_t frame = runtime().time.frameCount;
    if (floatingFrame_ != frame) {
        floatingFrame_ = frame;
        floating_ = runtime().FindObjectsOfType<Floating>();
    }
    return floating_;
}

// ---- entries the catalogue does not know

std::vector<FishTank::Kept>& FishTank::KeptOf(Kind kind) {
    return kind == Kind::Fish ? keptFish_ : kind == Kind::Plant ? keptPlants_ : keptAccess_;
}

void FishTank::KeepUnknown(Kind kind, int i) {
    const Prefs& p = runtime().prefs();
    const auto& keys = KeysOf(kind == Kind::Fish, kind == Kind::Plant);
    Kept k;
    k.before = kind == Kind::Fish ? AllFishes.size() : kind == Kind::Plant ? AllPlant.size() : AllAccess.size();
    for (const ItemKey& key : keys) k.values.push_back(ReadAsStored(p, key.compose(FishTankName, i), key.type));
    const char* what = kind == Kind::Fish ? "fish" : kind == Kind::Plant ? "plant" : "accessory";
    int id = k.values[0] ? k.values[0]->i : 0;
    engine::Log::Line("Tank \"" + FishTankName + "\": saved " + what + " " + std::to_string(i) + " has catalogue id " +
                      std::to_string(id) + ", which this catalogue does not have; it is kept as saved but not shown");
    KeptOf(kind).push_back(std::move(k));
}

void FishTank::WriteKept(Kind kind, const Kept& k, int position) {
    Prefs& p = runtime().prefs();
    const auto& keys = KeysOf(kind == Kind::Fish, kind == Kind::Plant);
    for (size_t n = 0; n < keys.size(); ++n) {
        std::string key = keys[n].compose(FishTankName, position);
        const auto& v = k.values[n];
        if (!v) {
            if (ReadAsStored(p, key, keys[n].type)) p.DeleteKey(key);
            continue;
        }
        switch (v->type) {
            case Prefs::Type::Int:
                if (p.GetInt(key, v->i - 1) != v->i) p.SetInt(key, v->i);
                break;
            case Prefs::Type::Float:
                if (!(p.GetFloat(key, std::numeric_limits<float>::quiet_NaN()) == v->f)) p.SetFloat(key, v->f);
                break;
            case Prefs::Type::String:
                if (p.GetString(key, v->s + "?") != v->s) p.SetString(key, v->s);
                break;
        }
    }
}
