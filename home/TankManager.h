#pragma once
// The tank list of the home screen: one entry per saved tank in the order the tanks were made,
// then one trailing entry, the add entry while a slot is free, else the unlock entry. It makes,
// opens and deletes named tanks, adds a slot for a rewarded video, and shows the two tank-list
// guides once. Its saved keys: "TANKCOUNT", "TANKSLOTCOUNT", "TANKNAMES" + i, "TANKGUIDE1/2".
//
// Names are taken as typed (case-sensitive; a trailing space makes another name), at most
// kNameLimit characters (the naming field's limit). A new name is refused, with a message on the
// naming panel and nothing written, when it is empty, already used, or could share a saved key
// with a listed tank: keys glue the name and an index together, so "Tank1" item 10 and "Tank11"
// item 0 would both be "...Tank110"; hence a name that is another followed only by digits (either
// way round) is refused. Names already in the store are listed as they are.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/ui.h"

class TankList;

class TankManager : public engine::Component {
public:
    static constexpr int kNameLimit = 16;
    static constexpr float kRewardDelay = 0.3f;

    engine::PrefabRef UnlockPrefab;  // each carries a TankList
    engine::PrefabRef AddPrefab;
    engine::PrefabRef TankPrefab;
    engine::Ref<engine::GameObject> AddPanel;
    engine::Ref<engine::GameObject> DeletePanel;
    engine::Ref<engine::GameObject> UnlockPanel;
    engine::Ref<engine::Text> deleteConfirmText;
    engine::Ref<engine::GameObject> TankParent;
    engine::Ref<engine::InputField> fishTankInputName;
    std::vector<std::string> AllTanks;
    std::vector<engine::Ref<engine::GameObject>> AllTanksObj;
    std::string DeletionTankName;
    std::vector<engine::Ref<engine::GameObject>> Guides;  // 0 first visit, 1 after the first tank
    engine::Ref<engine::GameObject> Keyboard;             // carries the Keyboard component

    // Why a name was refused, on the naming panel; {name} and {other} are filled in.
    engine::Ref<engine::Text> NameMessage;
    std::string EmptyNameText, TakenNameText, CollidingNameText;  // from content/home.json

    enum class NameCheck { Ok, Empty, Taken, Collides };
    // The verdict on a new name against the listed ones; `clash` gets the listed name it meets.
    static NameCheck CheckName(const std::string& name, const std::vector<std::string>& tanks,
                               std::string* clash = nullptr);
    // One name is the other followed by one or more digits only.
    static bool CouldShareKeys(const std::string& a, const std::string& b);

    TankManager();
    void Start() override;
    void OnDestroy() override;

    // Lists a tank of a store written before the home screen existed (see the .cpp).
    void AdoptLegacyTank();
    void CheckExistingTanks();
    void AddNewTank();
    void CreateVirtualTank(const std::string& TankName);
    void RefreshTankList();
    void OpenDeletePanel(const std::string& TankName);
    void DeleteTank();
    void CloseDeletePanel();
    void ClickAddButton();
    void CloseAddPanel();
    void OnSelectTextField();
    void ClickUnlockSlotBtn();
    void VideoCompletedSuccessfully();
    void VideoFailed();
    void AddaSlot();
    void CloseUnlockPanel();

private:
    engine::GameObject* MakeEntry(const engine::PrefabRef& prefab);
    // Binds a tank entry's buttons to its tank: open it, or ask here to delete it.
    void Offer(TankList& entry, const std::string& tank);
    void MakeTrailing(bool add);
    void DestroyTrailing();
    void ShowMessage(const std::string& text);
};
