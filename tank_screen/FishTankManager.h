#pragma once
// The tank screen's controller: it reads the pointer every frame and dispatches each press by
// the screen's mode (Normal, Feeding, Removing, Cleaning, a panel open, Editing), owns the mode
// flags, opens and closes every panel, feeds and cleans, selects, drags, reorders, resizes and
// removes decorations, and changes and unlocks the sand.
//
// It is created before every other tank-scene component: it takes the current tank name when
// it is created, and the tank model, the fish and the dust read that name from it.
//
// Sections: creation and start · per-frame dispatch · fish taps and removal · panels · coins and
// the name bubble · feeding · cleaning · editing · sand and its video.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"
#include "engine/prefab.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui/scratch_off.h"

class FishTank;
struct Fishes;

class FishTankManager : public engine::Component {
public:
    using ObjRef = engine::Ref<engine::GameObject>;
    // The result of the last press that reached the decoration test; only its collider is used.
    struct RaycastHit2D {
        engine::Ref<engine::Collider2D> collider;
    };

    std::string FishTankName = "Tank01";
    engine::Ref<FishTank> fishTank;
    engine::Ref<engine::Camera> MyCam;
    ObjRef ButtonSet;
    ObjRef FishPanel;
    ObjRef PlantPanel;
    ObjRef StonePanel;
    ObjRef FeedInfo;
    ObjRef RemoveInfo;
    ObjRef FungusInfo;
    ObjRef StopFeedbutton;
    ObjRef StopRemovebutton;
    ObjRef StopFungusbutton;
    ObjRef Fungus;
    ObjRef StatsPanel;
    ObjRef AccessPanel;
    ObjRef EditPanel;
    engine::PrefabRef NotEnoughPanel;
    ObjRef OuterParent;
    ObjRef SpawnPos;
    ObjRef CoinCount;
    ObjRef CleanBtn;
    ObjRef FishInfo;
    std::vector<engine::PrefabRef> FishFood;
    ObjRef FoodParent;
    engine::Ref<engine::ScratchOff> scratchMngr;
    ObjRef EditGuide;
    ObjRef FeedGuide;
    engine::Ref<engine::SpriteRenderer> SandImg;
    std::vector<engine::SpriteRef> SandImgSpr;
    engine::Ref<engine::Slider> slide;
    RaycastHit2D raycastHit;
    bool IsDrag = false;
    engine::Vec3 TouchOffset{0};
    std::string DragObj = "Plants";
    ObjRef DragObject;
    ObjRef LastObject;
    int SandIDtoUnlock = 0;
    std::vector<ObjRef> SandBtns;
    bool FeedMode = false;
    bool RemoveMode = false;
    bool CleanMode = false;
    bool PanelMode = false;
    int fingerID = -1;

    FishTankManager();
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Modes
    void ToggleFeedTime();
    void FeedFishOnTouch();
    void ToggleRemoveMode();
    void RemoveFishOntouch();
    void ClickOnFish();
    void ToggleCleanMode();
    void CleanProgress();
    void StopCleaning();

    // Panels
    void OpenFishPanel();
    void CloseFishPanel();
    void OpenPlantPanel();
    void ClosePlantPanel();
    void OpenAccessPanel();
    void CloseAccessPanel();
    void OpenStonePanel();
    void CloseStonePanel();
    void OpenStatsPanel();
    void CloseStatsPanel();

    // Editing
    void OpenEditPanel();
    void CloseEditPanel();
    void RemoveItem();
    void SortForward();
    void SortBackward();
    void ChangeSize();

    // Sand
    void UnlockSand(int n);
    void CheckSandLock();
    bool IsUnlocked(int n) const;
    void ChangeSand(int id);
    void UnlockSandForVideo();
    void UnlockAfterVideo();
    void VideoCompletedSuccessfully();
    void VideoFailed();

    // Coins and the name bubble
    void CoinsNotEnough();
    void RefreshAllCoins();
    void ShowFishInfo(const Fishes& fish, engine::GameObject& obj);
    void CloseFishInfo();

    // The close buttons of the one-time guides, and the way back to the tank list.
    void CloseFeedGuide();
    void CloseEditGuide();
    void Home();

private:
    void PanelOpened(bool open);
    void ToggleShopPanel(engine::GameObject* panel, bool open);
    void Squeak(const engine::Input& in);
    bool squeakHeld_ = false;
    float squeakSpeed_ = 0;
    engine::Vec2 squeakLast_{0, 0};
    void Press();
    void Hold();
    void Release();
    void Highlight();
    engine::Vec3 PointerWorld(float depth) const;
    // The collider the fish ray hits (layer 12, along +z from the pointer on the camera plane).
    engine::Collider* FishUnderPointer() const;
    void SetPanelView(engine::GameObject* panel, bool view);
    void ShowSand(int id);
    void MarkCurrentSand(int id);
};
