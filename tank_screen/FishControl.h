#pragma once
// The tank screen's shop holder. Its first three fields are the item catalogue (the catalogue
// id of an item is its index here); at scene start it builds the three shop lists from them,
// one entry per item in catalogue order, and it places what the entries buy.
#include <vector>

#include "aquarium/Catalogue.h"
#include "engine/object.h"
#include "engine/prefab.h"

class FishControl : public engine::Component {
public:
    std::vector<Fishes> fishes;
    std::vector<Plants> plants;
    std::vector<::Access> Access;
    engine::Ref<engine::GameObject> fishParent, PlantParent, AccessParent;
    // The entry templates: each carries a FishList, PlantList or AccessList.
    engine::PrefabRef FishEntry, PlantEntry, AccessEntry;

    void Awake() override;
    void Start() override;

    void AddFishList();
    void AddPlantList();
    void AddAccessList();
    // Each places one new item of catalogue index n in the current tank; false when nothing
    // could be placed (so the entry takes no coins).
    bool AddFishToTank(int n);
    bool AddPlantToTank(int n);
    bool AddAccessToTank(int n);

private:
    // After the first decoration ever: its shop closes and the edit guide shows.
    void FirstDecorationGuide(bool plant);
};
