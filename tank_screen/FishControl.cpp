/*
 * Turns the three catalogue vectors into shop entries at scene start, then serves those entries by
 * creating the bought item in the tank. Each entry carries its catalogue index, and that same
 * index comes back through the Add...ToTank methods to FishTank. Plants and accessories also lead
 * to a guide that is shown once, tracked by a saved flag.
 */
#include "tank_screen/FishControl.h"

#include <string>

#include "aquarium/FishTank.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "tank_screen/AccessList.h"
#include "tank_screen/FishList.h"
#include "tank_screen/FishTankManager.h"
#include "tank_screen/GridLayout.h"
#include "tank_screen/PlantList.h"

using engine::GameObject;

namespace {

// A copy of the entry template under the list's container, named after the list and the
// catalogue index (FishList3), at scale 1.
template <class Entry>
Entry* MakeEntry(engine::Runtime& rt, const engine::PrefabRef& tmpl, GameObject* parent, const char* list, int id) {
    // Without a template or a container the list simply stays empty, as the callers test the
    // returned entry before filling it.
    if (!tmpl || !parent) return nullptr;
    GameObject& copy = rt.Instantiate(tmpl, parent);
    copy.name = std::string(list) + std::to_string(id);
    copy.transform().SetLocalScale(engine::Vec3(1));
    return copy.GetComponent<Entry>();
}

// Called after a list's loop has finished, so the grid lays out the complete set of entries once.
void Arrange(const engine::Ref<GameObject>& parent) {
    if (GameObject* p = parent.get())
        if (auto* grid = p->GetComponent<GridLayout>()) grid->Arrange();
}

}  // namespace

// A tank handed no fish list shows the shop's.
void FishControl::Awake() {
    if (FishTank* t = runtime().FindObjectOfType<FishTank>(); t && t->fishes.empty()) t->fishes = fishes;
}

void FishControl::Start() {
    AddFishList();
    AddPlantList();
    AddAccessList();
}

// A catalogue entry that could not be read keeps its index but is not offered.
void FishControl::AddFishList() {
    for (size_t i = 0; i < fishes.size(); ++i) {
        // Skipping leaves a gap in the ids rather than renumbering: with item 1 of three
        // unavailable, the entries are FishList0 and FishList2, and 2 still selects fishes[2].
        if (!fishes[i].Available) continue;
        int id = static_cast<int>(i);
        if (auto* e = MakeEntry<FishList>(runtime(), FishEntry, fishParent.get(), "FishList", id))
            e->AssignMyList(fishes[i], id);
    }
    Arrange(fishParent);
}

void FishControl::AddPlantList() {
    for (size_t i = 0; i < plants.size(); ++i) {
        if (!plants[i].Available) continue;
        int id = static_cast<int>(i);
        if (auto* e = MakeEntry<PlantList>(runtime(), PlantEntry, PlantParent.get(), "PlantList", id))
            e->AssignMyList(plants[i], id);
    }
    Arrange(PlantParent);
}

void FishControl::AddAccessList() {
    for (size_t i = 0; i < Access.size(); ++i) {
        if (!Access[i].Available) continue;
        int id = static_cast<int>(i);
        if (auto* e = MakeEntry<AccessList>(runtime(), AccessEntry, AccessParent.get(), "AccessList", id))
            e->AssignMyList(Access[i], id);
    }
    Arrange(AccessParent);
}

bool FishControl::AddFishToTank(int n) {
    FishTank* tank = runtime().FindObjectOfType<FishTank>();
    return tank && tank->CreateFish(n);
}

bool FishControl::AddPlantToTank(int n) {
    FishTank* tank = runtime().FindObjectOfType<FishTank>();
    if (!tank || !tank->CreatePlant(n)) return false;
    FirstDecorationGuide(true);
    return true;
}

bool FishControl::AddAccessToTank(int n) {
    FishTank* tank = runtime().FindObjectOfType<FishTank>();
    if (!tank || !tank->CreateAccess(n)) return false;
    FirstDecorationGuide(false);
    return true;
}

void FishControl::FirstDecorationGuide(bool plant) {
    engine::Prefs& p = runtime().prefs();
    // Plants and accessories share this one flag, so whichever is placed first uses up the guide
    // for both.
    if (p.GetInt(Keys::kEditGuide01, 0) != 0) return;
    FishTankManager* manager = runtime().FindObjectOfType<FishTankManager>();
    // Leaving before the flag is written keeps the guide available for a later decoration.
    if (!manager) return;
    if (plant) manager->ClosePlantPanel();
    else manager->CloseAccessPanel();
    if (GameObject* guide = manager->EditGuide.get()) guide->SetActive(true);
    p.SetInt(Keys::kEditGuide01, 1);
}
