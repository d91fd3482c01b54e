#pragma once
// The live model of one aquarium: its fish, plants and accessories, where they are and how they
// are saved. Created with the tank scene, it loads the current tank from the saved keys; every
// purchase and removal goes through it and is saved as one atomic transaction of the store
// (the save pass, RefreshTankList, which also keeps each count equal to the entries it wrote).
//
// A damaged store loads what it really holds: only entries whose catalogue id is saved (never
// one invented from defaults), however large, negative or mistyped the count; positions and
// sizes that are not numbers or lie off the glass are shown where they can be tapped; two fish
// never share a unique id (and so a food timer).
//
// Saved entries whose catalogue id the current catalogue does not know are not shown, but they
// keep their place in the tank's lists and their saved values through every later save pass, so
// nothing is lost or duplicated and a later catalogue can show them again.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "aquarium/Catalogue.h"
#include "core/Discoveries.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/ui.h"

class Floating;

enum class TankType { Demo = 0, Real = 1 };

class FishTank : public engine::Component {
public:
    using Obj = engine::GameObject;
    using ObjRef = engine::Ref<engine::GameObject>;
    // A fish placed in a tank grows to a size drawn between these (1: its catalogue length).
    static constexpr float kGrownScaleMin = 0.9f, kGrownScaleMax = 1.3f;

    // Handed by the scene builder: the tank's name (a tank handed none is the current tank,
    // CommonVars::FishTank), the catalogue's fish (a real tank's templates are theirs) and the
    // edit panel's size range (equal ends: no slider, sizes are not bounded).
    std::string FishTankName;
    ::TankType TankType = ::TankType::Real;
    std::vector<Fishes> fishes;
    float sizeMin = 0, sizeMax = 0;
    std::vector<engine::PrefabRef> Fish;
    ObjRef Deadpanel;
    ObjRef FishParent;
    engine::Ref<engine::Collider> myCollider;
    std::vector<ObjRef> AllFishes;
    engine::Ref<engine::Text> deadCount_txt;
    engine::Ref<engine::Text> deadNames_txt;  // the names of the named dead fish, if any
    std::vector<engine::PrefabRef> Plant;
    ObjRef PlantParent;
    std::vector<ObjRef> AllPlant;
    std::vector<engine::PrefabRef> Access;
    ObjRef AccessParent;
    std::vector<ObjRef> AllAccess;
    std::string SortLayer = "plants";
    int LastIndex = 5;

    FishTank();
    void Awake() override;
    void Update() override;

    void CheckForFishes();
    // Buying: the new object is in its list and the tank saved when these return. An id outside
    // the catalogue buys nothing (nullptr, a log line).
    Obj* CreateFish(int ID);
    Obj* CreatePlant(int ID);
    Obj* CreateAccess(int ID);
    // Re-creating saved items (no count change, no save).
    Obj* CreateDefaultFish(int ID, int i);
    Obj* CreateDefaultPlant(int ID, int i);
    Obj* CreateDefaultAccess(int ID, int i);

    void RefreshTankList();
    // Takes the fish out of the list, lowers the count and saves; the caller destroys it.
    void RemoveFishFromTank(Obj& obj);
    void RemovedPlantFromTank();
    void RemovedAccessFromTank();
    void RemoveItemFromTank(Obj& obj);
    void ChangeSize(Obj& obj, float size);
    // Puts a loaded decoration at its saved place, or at the nearest place inside the tank.
    void PlaceInside(Obj& obj, bool plant, engine::Vec3 saved);

    engine::Vec3 GetPoints();
    engine::Vec3 RandomPointInBounds(const engine::Bounds& bounds);
    void ScanForDeadFishes();
    void RemoveDeadFishes();

    // The tank's bounds (of myCollider), computed once per frame for every fish that asks.
    const engine::Bounds& TankBounds();
    // Every floating object of the running scene, listed once per frame and shared by all fish.
    const std::vector<Floating*>& FloatingThisFrame();
    void ForgetFloating() { floatingFrame_ = -1; }

    // Saved entries of this tank that the catalogue does not know (not shown, kept as saved).
    int HiddenFishCount() const { return static_cast<int>(keptFish_.size()); }
    int HiddenDecorationCount() const { return static_cast<int>(keptPlants_.size() + keptAccess_.size()); }

private:
    // The saved values of an entry that is not shown, and how many shown entries precede it.
    struct Kept {
        size_t before = 0;
        std::vector<std::optional<engine::Prefs::Value>> values;  // per item key; empty: absent
    };
    enum class Kind { Fish, Plant, Access };

    Obj& PlaceFish(int ID, float& endScale);
    void Grow(Obj& fish, float fullScale, std::optional<uint64_t> born);
    void SaveBought(Discoveries::Kind kind, int ID);
    // Drops the keys of a fish's own life (its birth and name) as it leaves the tank; call inside
    // the removal's transaction.
    void ForgetFish(Obj& fish);
    void SettleLoadedFish();
    std::string NewUniqueId(const std::unordered_set<std::string>& taken);
    std::unordered_set<std::string> UniqueIdsInUse() const;
    void KeepUnknown(Kind kind, int i);
    void WriteKept(Kind kind, const Kept& k, int position);
    void EraseShown(std::vector<ObjRef>& list, std::vector<Kept>& kept, size_t index);
    std::vector<Kept>& KeptOf(Kind kind);
    void SaveFishes();
    void SaveDecorations(Kind kind);
    void SaveCounts();
    float LoadedSize(float saved, float templateSize) const;

    std::vector<Kept> keptFish_, keptPlants_, keptAccess_;
    double witnessedAt_ = 0;  // unscaled game time of the last note of the wall clock
    engine::Bounds bounds_;
    int64_t boundsFrame_ = -1;
    std::vector<Floating*> floating_;
    int64_t floatingFrame_ = -1;
};
