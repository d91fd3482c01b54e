// Sections: creation and loading · placing fish · decorations · the save pass · removals ·
// dead fish · points and per-frame lists · entries the catalogue does not know.
#include "aquarium/FishTank.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "aquarium/Acces.h"
#include "aquarium/DecorPlace.h"
#include "aquarium/Fish.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishGrowth.h"
#include "aquarium/FishNames.h"
#include "aquarium/Floating.h"
#include "aquarium/Plant.h"
#include "core/CommonVars.h"
#include "core/Discoveries.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"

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

// Reads a key as it is stored, or nothing when it is absent (or holds another type).
std::optional<Prefs::Value> ReadAsStored(const Prefs& p, const std::string& key, Prefs::Type type) {
    if (p.TypeOf(key) != type) return std::nullopt;
    Prefs::Value v;
    v.type = type;
    switch (type) {
        case Prefs::Type::Int: v.i = p.GetInt(key, 0); break;
        case Prefs::Type::Float: v.f = p.GetFloat(key, 0); break;
        case Prefs::Type::String: v.s = p.GetString(key, ""); break;
    }
    return v;
}

using IdKey = std::string (*)(std::string_view tank, int i);

// The positions of a tank's saved entries of one kind that exist: below the count, with a
// catalogue id saved as an int. A count that is negative or not an int (a damaged store) stands
// for the entries present one after another from position 0; so does a count stored as a NULL or
// a blob. Whatever the count says, the work is bounded by the number of keys in the store.
std::vector<int> SavedPositions(const Prefs& p, const std::string& countKey, IdKey idKey, const std::string& tank) {
    std::vector<int> out;
    auto hasId = [&](int i) { return p.TypeOf(idKey(tank, i)) == Prefs::Type::Int; };
    const auto countType = p.TypeOf(countKey);
    if (!countType && !p.HoldsUnreadable(countKey)) return out;
    const int count = countType == Prefs::Type::Int ? p.GetInt(countKey, 0) : -1;
    if (count < 0) {
        for (int i = 0; i < std::numeric_limits<int>::max() && hasId(i); ++i) out.push_back(i);
        return out;
    }
    if (static_cast<size_t>(count) <= p.KeyCount()) {
        for (int i = 0; i < count; ++i)
            if (hasId(i)) out.push_back(i);
        return out;
    }
    // A count larger than the whole store: find the entries by their keys instead.
    std::string prefix = idKey(tank, 0);
    prefix.pop_back();
    for (const std::string& key : p.KeysStartingWith(prefix)) {
        std::string_view digits(key);
        digits.remove_prefix(prefix.size());
        if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) continue;
        long long i = 0;
        bool plain = true;
        for (char c : digits) {
            plain = plain && c >= '0' && c <= '9';
            i = i * 10 + (c - '0');
        }
        if (plain && i < count && hasId(static_cast<int>(i))) out.push_back(static_cast<int>(i));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A saved meal moment that the fish's timers can use (see FishBehaviour).
bool HasSavedMeal(const Prefs& p, const std::string& key) {
    std::string text = p.GetString(key, "");
    return text.size() > 1 && engine::TickStamp::Parse(text);
}

bool InRange(const std::vector<engine::PrefabRef>& list, int id) {
    return id >= 0 && static_cast<size_t>(id) < list.size() && list[static_cast<size_t>(id)];
}

}  // namespace

// ---- creation and loading

FishTank::FishTank() : FishTankName(CommonVars::FishTank) {
    RegisterOperation("ScanForDeadFishes", [this] { ScanForDeadFishes(); });
    RegisterOperation("RemoveDeadFishes", [this] { RemoveDeadFishes(); });
}

void FishTank::Awake() {
    if (TankType == ::TankType::Real) {
        Fish.clear();
        for (const Fishes& f : fishes) Fish.push_back(f.Fish);
    }
    myCollider = gameObject().GetComponent<engine::Collider>();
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
    const std::string& name = FishTankName;
    for (int i : SavedPositions(p, Keys::FishCount(name), Keys::FishId, name))
        CreateDefaultFish(p.GetInt(Keys::FishId(name, i), 0), i);
    for (int i : SavedPositions(p, Keys::PlantCount(name), Keys::PlantId, name))
        CreateDefaultPlant(p.GetInt(Keys::PlantId(name, i), 0), i);
    for (int i : SavedPositions(p, Keys::AccessCount(name), Keys::AccessId, name))
        CreateDefaultAccess(p.GetInt(Keys::AccessId(name, i), 0), i);
    SettleLoadedFish();
}

// Two fish must never share a timer: a loaded fish without a unique id, or with the id of a
// fish before it, gets a new one and takes its timer keys along. Fish that have never eaten
// get their first meal now, all in one transaction (one durable write, not one per fish).
void FishTank::SettleLoadedFish() {
    Prefs& p = runtime().prefs();
    std::unordered_set<std::string> seen;
    for (const Kept& k : keptFish_)
        if (k.values.size() > 1 && k.values[1]) seen.insert(k.values[1]->s);
    std::vector<std::pair<::Fish*, std::string>> renamed;  // fish, its old id
    std::vector<std::string> unfed;
    for (const ObjRef& r : AllFishes) {
        auto* fish = r ? r->GetComponent<::Fish>() : nullptr;
        if (!fish) continue;
        std::string timer = fish->MyUniqueID;  // whose saved meal the fish keeps
        if (fish->MyUniqueID.empty() || !seen.insert(fish->MyUniqueID).second) {
            renamed.emplace_back(fish, fish->MyUniqueID);
            fish->MyUniqueID = NewUniqueId(seen);
            seen.insert(fish->MyUniqueID);
        }
        auto* life = r->GetComponent<FishBehaviour>();
        if (life && life->enabled() && !HasSavedMeal(p, Keys::FoodTime(FishTankName, timer)))
            unfed.push_back(fish->MyUniqueID);
    }
    Prefs::Batch batch(p);
    // The album counts what an older store's tanks hold, once, in the load's transaction.
    Discoveries::ReadOldStoreOnce(p, runtime().wallClock().NowTicks());
    SavedClock::Witness(p, runtime().wallClock());
    for (const auto& [fish, old] : renamed) {
        engine::Log::Line("Tank \"" + FishTankName + "\": a fish had " +
                          (old.empty() ? std::string("no unique id") : "the unique id " + old + " of another fish") +
                          "; it is now " + fish->MyUniqueID);
        for (auto key : {Keys::FoodTime, Keys::FoodTimeDeath})
            if (HasSavedMeal(p, key(FishTankName, old)))
                p.SetString(key(FishTankName, fish->MyUniqueID), p.GetString(key(FishTankName, old), ""));
    }
    if (!unfed.empty()) {
        const std::string now = engine::TickStamp::ToText(SavedClock::Now(p, runtime().wallClock()));
        for (const std::string& uid : unfed) {
            p.SetString(Keys::FoodTime(FishTankName, uid), now);
            p.SetString(Keys::FoodTimeDeath(FishTankName, uid), now);
        }
    }
    if (!renamed.empty()) RefreshTankList();
    batch.Commit();
}

// A unique id as the game draws it (tank name, 1000-9999, 100-998), drawn again until no fish of
// this tank has it and no timer of this tank is saved under it (a removed fish's timer stays).
std::string FishTank::NewUniqueId(const std::unordered_set<std::string>& taken) {
    const Prefs& p = runtime().prefs();
    auto& rnd = runtime().random;
    auto free = [&](const std::string& id) {
        return !taken.count(id) && !p.TypeOf(Keys::FoodTime(FishTankName, id));
    };
    std::string id;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        int first = rnd.Range(1000, 10000);
        int second = rnd.Range(100, 999);
        id = FishTankName + std::to_string(first) + std::to_string(second);
        if (free(id)) return id;
    }
    // Millions of ids taken: number the last draw instead.
    for (int n = 1;; ++n)
        if (free(id + "-" + std::to_string(n))) return id + "-" + std::to_string(n);
}

std::unordered_set<std::string> FishTank::UniqueIdsInUse() const {
    std::unordered_set<std::string> ids;
    for (const ObjRef& r : AllFishes)
        if (auto* fish = r ? r->GetComponent<::Fish>() : nullptr) ids.insert(fish->MyUniqueID);
    for (const Kept& k : keptFish_)
        if (k.values.size() > 1 && k.values[1]) ids.insert(k.values[1]->s);
    return ids;
}

// The store keeps the latest moment the clock has shown (core/SavedClock.h), noted once a minute
// while the tank is open.
void FishTank::Update() {
    if (TankType != ::TankType::Real) return;
    const double now = runtime().time.unscaledTime;
    if (now - witnessedAt_ < 60) return;
    witnessedAt_ = now;
    SavedClock::Witness(runtime().prefs(), runtime().wallClock());
}

// ---- placing fish

GameObject& FishTank::PlaceFish(int ID, float& endScale) {
    auto& rt = runtime();
    GameObject& copy = rt.Instantiate(Fish[static_cast<size_t>(ID)], FishParent.get());
    // The order of the draws is part of the game: scale, the point (x, y, z), then the heading.
    endScale = rt.random.Range(kGrownScaleMin, kGrownScaleMax);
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
    auto* fish = copy.GetComponent<::Fish>();
    std::string uid = NewUniqueId(UniqueIdsInUse());
    if (fish) {
        fish->MyId = ID;
        fish->MyUniqueID = uid;
    }
    AllFishes.emplace_back(copy);
    // A demo tank shows fish only, grown; it has no saved state to change.
    if (TankType == ::TankType::Demo) {
        ExtensionMethods::Popup(copy, 0, endScale, 0.5f);
        return &copy;
    }
    // The fish is born now, young; its birth is saved with it, in the purchase's transaction.
    Prefs& p = runtime().prefs();
    Prefs::Batch batch(p);
    const int64_t born = SavedClock::Now(p, runtime().wallClock());
    RefreshTankList();
    p.SetString(Keys::FishBorn(FishTankName, uid), engine::TickStamp::ToText(born));
    Discoveries::Note(p, Discoveries::Kind::Fish, ID, born);
    batch.Commit();
    Grow(copy, endScale, static_cast<uint64_t>(born));
    ExtensionMethods::Popup(copy, 0, endScale * FishGrowth::SizeAt(0), 0.5f);
    return &copy;
}

void FishTank::Grow(GameObject& fish, float fullScale, std::optional<uint64_t> born) {
    fish.AddComponentWith<FishGrowth>([&](FishGrowth& g) {
        g.FullScale = fullScale;
        g.Born = born;
    });
}

GameObject* FishTank::CreateDefaultFish(int ID, int i) {
    if (!InRange(Fish, ID)) {
        KeepUnknown(Kind::Fish, i);
        return nullptr;
    }
    float endScale = 1;
    GameObject& copy = PlaceFish(ID, endScale);
    std::string uid = runtime().prefs().GetString(Keys::FishUid(FishTankName, i), "");
    // A fish saved without a birth is grown.
    const auto born = FishGrowth::ReadBorn(runtime().prefs(), Keys::FishBorn(FishTankName, uid));
    if (auto* fish = copy.GetComponent<::Fish>()) {
        fish->MyUniqueID = uid;
        fish->MyId = ID;
    }
    Grow(copy, endScale, born);
    const auto age = copy.GetComponent<FishGrowth>()->AgeDays(runtime().wallClock().NowTicks());
    ExtensionMethods::Popup(copy, 0, endScale * (age ? FishGrowth::SizeAt(*age) : 1.0f), 0.1f);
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
    SaveBought(Discoveries::Kind::Plant, ID);
    return &copy;
}

// The save pass of a purchase, with the item's discovery for the album, as one transaction.
void FishTank::SaveBought(Discoveries::Kind kind, int ID) {
    Prefs& p = runtime().prefs();
    Prefs::Batch batch(p);
    RefreshTankList();
    Discoveries::Note(p, kind, ID, runtime().wallClock().NowTicks());
    batch.Commit();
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
    SaveBought(Discoveries::Kind::Access, ID);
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
    ChangeSize(copy, LoadedSize(p.GetFloat(Keys::PlantSize(FishTankName, i), tmpl.scale.x), tmpl.scale.x));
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
    ChangeSize(copy, LoadedSize(p.GetFloat(Keys::AccessSize(FishTankName, i), tmpl.scale.x), tmpl.scale.x));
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

// A saved size as the size slider can show it: a damaged value (not a number, infinite, outside
// the slider's range) is shown at the nearest end of the range, or at the template's size.
float FishTank::LoadedSize(float saved, float templateSize) const {
    if (std::isnan(saved)) saved = templateSize;
    if (sizeMin < sizeMax) return std::clamp(saved, sizeMin, sizeMax);
    return std::isfinite(saved) ? saved : templateSize;
}

// ---- the save pass

void FishTank::RefreshTankList() {
    Prefs::Batch batch(runtime().prefs());
    SaveFishes();
    SaveDecorations(Kind::Plant);
    SaveDecorations(Kind::Access);
    SaveCounts();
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
            // Nothing that is not a number is ever written back.
            if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) pos = DecorPlace::Inside(plants, pos);
            auto* sr = SpriteOf(*obj);
            int order = sr ? sr->sortingOrder : 0;
            float size = obj->transform().localScale().x;
            if (!std::isfinite(size)) size = LoadedSize(size, 1);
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

// Each count says how many entries of its kind the tank holds, shown or kept. For a store the
// game wrote this is the count as stored, stepped by one per purchase or removal; a count that
// was damaged (too large, negative, of another type) is mended here.
void FishTank::SaveCounts() {
    Prefs& p = runtime().prefs();
    auto save = [&](const std::string& key, size_t entries) {
        const int n = static_cast<int>(entries);
        if (p.TypeOf(key) != Prefs::Type::Int || p.GetInt(key, 0) != n) p.SetInt(key, n);
    };
    save(Keys::FishCount(FishTankName), AllFishes.size() + keptFish_.size());
    save(Keys::PlantCount(FishTankName), AllPlant.size() + keptPlants_.size());
    save(Keys::AccessCount(FishTankName), AllAccess.size() + keptAccess_.size());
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
    ForgetFish(obj);
    RefreshTankList();
    batch.Commit();
    if (GameSound* sound = GameSound::instance.get()) sound->PlaySound2(2);
}

void FishTank::ForgetFish(GameObject& obj) {
    const auto* fish = obj.GetComponent<::Fish>();
    if (TankType != ::TankType::Real || !fish || fish->MyUniqueID.empty()) return;
    Prefs& p = runtime().prefs();
    for (auto key : {Keys::FishBorn, Keys::FishName}) {
        const std::string k = key(FishTankName, fish->MyUniqueID);
        if (p.TypeOf(k)) p.DeleteKey(k);
    }
}

void FishTank::RemovedPlantFromTank() {
    RefreshTankList();
}

void FishTank::RemovedAccessFromTank() {
    RefreshTankList();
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
    std::string names;
    for (const ObjRef& r : AllFishes)
        if (GameObject* f = r.get())
            if (auto* life = f->GetComponent<FishBehaviour>(); life && life->WaitingForDeath) {
                ++dead;
                const auto* fish = f->GetComponent<::Fish>();
                std::string name = fish ? FishNames::Read(runtime().prefs(), FishTankName, fish->MyUniqueID) : "";
                if (!name.empty()) names += (names.empty() ? "" : ", ") + name;
            }
    if (dead < 1) return;
    if (GameObject* panel = Deadpanel.get()) panel->SetActive(true);
    if (engine::Text* label = deadCount_txt.get()) label->text = std::to_string(dead) + " Fishes";
    if (engine::Text* label = deadNames_txt.get()) label->text = names;
}

void FishTank::RemoveDeadFishes() {
    if (GameObject* panel = Deadpanel.get()) panel->SetActive(false);
    Prefs::Batch batch(runtime().prefs());
    int removed = 0;
    for (size_t s = 0; s < AllFishes.size();) {
        GameObject* f = AllFishes[s].get();
        auto* life = f ? f->GetComponent<FishBehaviour>() : nullptr;
        if (life && life->WaitingForDeath) {
            EraseShown(AllFishes, keptFish_, s);
            ForgetFish(*f);
            runtime().Destroy(*f);
            ++removed;
        } else {
            ++s;
        }
    }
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
