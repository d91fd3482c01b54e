/*
 * Runs the tank screen by turning the pointer state of each frame into a feeding, a removal, a
 * fish tap, a cleaning stroke or a decoration drag. Update hands a press to the handlers, then
 * lets Hold follow it and Release end it; the mode flags, flipped by the toggles and the panel
 * calls, decide which handler gets it. Press picks the decoration that Hold moves, Highlight
 * outlines and the edit calls resize, reorder or remove, all through DragObject. Tank changes are
 * passed on to the FishTank, while sand choices, locks, food and one-time hints are kept in the
 * prefs.
 */
#include "tank_screen/FishTankManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ads/AdmobHandler.h"
#include "aquarium/DecorPlace.h"
#include "aquarium/Dust.h"
#include "aquarium/Fish.h"
#include "aquarium/FishTank.h"
#include "aquarium/Floating.h"
#include "core/CoinCounter.h"
#include "core/CommonVars.h"
#include "core/FoodStore.h"
#include "core/Discoveries.h"
#include "core/SavedKeys.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameSound.h"
#include "tank_screen/FishInfo.h"
#include "tank_screen/FishNameBubble.h"
#include "tank_screen/TankStats.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The camera looks along +z from z = -9.27: a screen point at depth d lies at world z = d - 9.27.
constexpr float kCameraDepth = 9.27f;
// Press and Hold must use the same depth, because TouchOffset is measured at it in one and added
// back in the other.
constexpr float kDecorationDepth = 100;  // the depth of the decoration test and of dragging
constexpr int kFishLayerMask = 1 << 12;
// Taken once per feeding press, not per pellet: a store of 0.5 goes to 0.45 although three pellets
// fall.
constexpr float kFoodCharge = 0.05f;
// The erased share must be above this, not equal to it, for cleaning to finish.
constexpr float kCleanEnough = 0.7f;

void Effect(int k) {
    if (GameSound* s = GameSound::instance.get()) s->PlaySound1(k);
}
// An unset reference is skipped, so callers may show or hide optional objects without testing them
// first.
void Show(const engine::Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
engine::SpriteRenderer* SpriteOf(GameObject& obj) { return obj.GetComponentInChildren<engine::SpriteRenderer>(true); }

// Like the platform's float-to-text: the shortest form that reads back the same (0.7, 0.0125).
std::string FloatText(float v) {
    // Tries one significant digit, then two, up to nine, and stops at the first text that parses
    // back to v. For 0.0125 one and two digits lose the value and three keep it. Nine digits are
    // enough for any finite float, so the loop needs no further fallback.
    char buf[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

}  // namespace

// Invoke finds its target by this name, so the string must match the one in
// VideoCompletedSuccessfully.
FishTankManager::FishTankManager() {
    RegisterOperation("UnlockAfterVideo", [this] { UnlockAfterVideo(); });
}

// ---- creation and start

void FishTankManager::Awake() {
    fingerID = 0;
    FeedMode = false;
    // Must be set before the next line, which builds the key of the saved sand from it.
    FishTankName = CommonVars::FishTank;
    ShowSand(runtime().prefs().GetInt(Keys::TankSand(FishTankName), 0));
    fishTank = runtime().FindObjectOfType<FishTank>();
    // A tank handed no size range takes the edit slider's.
    if (FishTank* t = fishTank.get(); t && t->sizeMin == t->sizeMax)
        if (engine::Slider* s = slide.get()) t->sizeMin = s->minValue, t->sizeMax = s->maxValue;
}

void FishTankManager::Start() {
    Show(CleanBtn, false);
    auto& rt = runtime();
    rt.physics().gravity = Vec3(0, -0.1f, 0);
    // Whatever a collider's trigger flag was, it ends up false here.
    for (engine::Collider2D* c : rt.physics().colliders2D()) {
        engine::Log::Line("Collider attached on " + c->gameObject().name);
        c->isTrigger = true;
        c->isTrigger = false;
    }
    // Sands 0, 1 and 4 are free: their unlock flags are written again at each start, so they hold
    // even with empty prefs.
    engine::Prefs::Batch batch(rt.prefs());
    UnlockSand(0);
    UnlockSand(1);
    UnlockSand(4);
    CheckSandLock();
    batch.Commit();
}

// A screen that closes with its video still pending must never be reached by that video.
void FishTankManager::OnDestroy() { RewardedVideo::Unsubscribe(*this); }

// ---- per-frame dispatch: press, hold, release, highlight

void FishTankManager::Update() {
    const engine::Input& in = runtime().input;
    if (in.pointerDown) {
        if (FeedMode) FeedFishOnTouch();
        if (RemoveMode) RemoveFishOntouch();
        else ClickOnFish();
        if (!FeedMode && !RemoveMode && !CleanMode && !PanelMode) {
            // A press on a button or panel belongs to the UI: nothing else happens this frame.
            if (runtime().events().IsPointerOverUI(fingerID)) return;
            // Returning here also skips Hold, Release, Squeak and Highlight for this frame, so a
            // press on a button cannot touch a decoration selected earlier.
            Press();
        }
    }
    // The press frame counts as held, so dragging and cleaning begin at once. Release comes after
    // Hold, so the tank list is refreshed with the decoration already at its last place.
    if (in.pointerHeld || in.pointerDown) Hold();
    if (in.pointerUp) Release();
    // falling food is followed at the full frame rate, however long nobody touches
    if (FishTank* tank = fishTank.get(); tank && !tank->FloatingThisFrame().empty()) runtime().KeepAwake();
    Squeak(in);
    Highlight();
}

// A finger rubbing the dusty glass squeaks, higher the quicker it moves.
void FishTankManager::Squeak(const engine::Input& in) {
    GameSound* sound = GameSound::instance.get();
    if (!sound) return;
    const bool rubbing = CleanMode && in.pointerHeld;
    float speed = 0;
    // The first rubbing frame has no earlier point to measure from, so its speed stays 0;
    // otherwise the jump from the last pointer place would sound as a very fast stroke. The floor
    // on dt avoids a division by zero.
    if (rubbing && squeakHeld_) {
        const float dt = std::max(runtime().time.unscaledDeltaTime, 1e-3f);
        speed = glm::length(in.pointer - squeakLast_) / dt;
    }
    // Each frame takes 35% of the new speed and keeps 65% of the old. At a steady 1000 the value
    // climbs 350, 577.5, 725.4; one still frame at 1000 only drops it to 650. Lifting the finger
    // or leaving cleaning sets it to 0 at once.
    squeakSpeed_ = rubbing ? 0.35f * speed + 0.65f * squeakSpeed_ : 0.0f;  // a judder is not a stop
    squeakHeld_ = rubbing;
    squeakLast_ = in.pointer;
    sound->CleaningSqueak(squeakSpeed_);
}

// Without a camera the result is the world origin, so callers need no null test.
Vec3 FishTankManager::PointerWorld(float depth) const {
    const engine::Input& in = runtime().input;
    engine::Camera* cam = MyCam.get();
    return cam ? cam->ScreenToWorld(Vec3(in.pointer.x, in.pointer.y, depth)) : Vec3(0);
}

void FishTankManager::Press() {
    Vec3 p = PointerWorld(kDecorationDepth);
    engine::Collider2D* hit = runtime().physics().OverlapPoint(engine::Vec2(p.x, p.y));
    // Stored even when null: a press on empty water must clear the old hit.
    raycastHit.collider = hit;
    if (!hit) return;
    GameObject& obj = hit->gameObject();
    engine::Log::Line(obj.tag);
    DragObj = obj.tag;
    // Only these two tags can be selected and dragged. DragObj has already changed by now, but
    // IsDrag stays false, so Hold moves nothing.
    if (DragObj != "Plants" && DragObj != "Access") return;
    IsDrag = true;
    // The earlier selection is remembered so that Highlight can take its outline away. Pressing
    // the same decoration again makes both references equal, a case Highlight leaves alone.
    if (DragObject) LastObject = DragObject;
    DragObject = obj;
    OpenEditPanel();
    // ChangeSize writes the slider's value back as the scale, so the slider has to start from the
    // size the decoration has now.
    if (engine::Slider* s = slide.get()) s->SetValue(obj.transform().localScale().x);
    // Keeps the grabbed spot under the finger. A decoration at x 3 pressed at x 2.5 gives an
    // offset of 0.5; with the pointer at 4, Hold asks for 4.5. Without it the centre would jump to
    // the finger.
    TouchOffset = obj.transform().position() - p;
}

void FishTankManager::Hold() {
    if (CleanMode) CleanProgress();
    engine::Collider2D* hit = raycastHit.collider.get();
    if (!hit || !IsDrag) return;
    GameObject& obj = hit->gameObject();
    Vec3 q = PointerWorld(kDecorationDepth) + TouchOffset;
    // Up and down as the sand allows; sideways within the 16:9 tank, so nothing paid for is
    // dragged out of reach.
    if (DragObj == "Plants" || DragObj == "Access") q = DecorPlace::Inside(DragObj == "Plants", q, DecorPlace::HalfWidth(obj));
    // A press that only selects gives back the same position up to rounding, unless Inside has to
    // pull it in. The small margin below keeps such rounding from counting as a move.
    Vec3 was = obj.transform().position();
    obj.transform().SetPosition(q);
    // Moved by the player: the place saved from outside the tank gives way to the new one.
    if (auto* kept = obj.GetComponent<SavedPlace>(); kept && glm::distance(q, was) > 1e-4f) runtime().Destroy(*kept);
}

// Only a drag refreshes the tank list; releasing after a plain tap on water or a fish does not.
void FishTankManager::Release() {
    if (IsDrag)
        if (FishTank* tank = runtime().FindObjectOfType<FishTank>()) tank->RefreshTankList();
    IsDrag = false;
}

// Runs every frame and changes something only when an outline is missing or left over, so
// selecting needs no more than setting DragObject and LastObject.
void FishTankManager::Highlight() {
    GameObject* selected = DragObject.get();
    if (!selected) return;
    if (GameObject* last = LastObject.get(); last && last != selected)
        if (auto* outline = last->GetComponent<engine::SpriteOutline>()) runtime().Destroy(*outline);
    if (!selected->GetComponent<engine::SpriteOutline>()) selected->AddComponent<engine::SpriteOutline>();
}

// ---- fish taps and removal

engine::Collider* FishTankManager::FishUnderPointer() const {
    engine::RaycastHit hit;
    // The ray starts at the pointer's point at depth 0 and has no length limit, so a fish is found
    // however far back it swims.
    if (!runtime().physics().Raycast(PointerWorld(0), Vec3(0, 0, 1), hit,
                                     std::numeric_limits<float>::infinity(), kFishLayerMask))
        return nullptr;
    return hit.collider;
}

void FishTankManager::ClickOnFish() {
    // A tap on the bubble's Name button names the fish shown, not a fish swimming under it.
    if (auto* bubble = runtime().FindObjectOfType<FishNameBubble>(); bubble && bubble->PointerOnButton()) return;
    engine::Collider* hit = FishUnderPointer();
    if (hit)
        if (GameObject* root = hit->gameObject().transform().parent())
            if (auto* fish = root->GetComponent<Fish>()) {
                Effect(1);
                // Computed from maxSpeed and not from the current Speed, so quick repeated taps do
                // not multiply: with a maxSpeed of 2 each tap sets 8.
                fish->Speed = 4 * fish->maxSpeed;
                // The tapped fish's name and how it is doing, over it.
                if (auto* bubble = runtime().FindObjectOfType<FishNameBubble>()) bubble->ShowFor(*root);
            }
    engine::Log::Line(hit ? hit->gameObject().name : "None");
}

// The collider sits on a child and the Fish component on its parent, so the parent is what gets
// removed. The tank is told first, while the object it must take off its books still exists; only
// then is it destroyed.
void FishTankManager::RemoveFishOntouch() {
    Show(RemoveInfo, false);
    engine::Collider* hit = FishUnderPointer();
    if (!hit) return;
    GameObject* fish = hit->gameObject().transform().parent();
    if (!fish || !fish->GetComponent<Fish>()) return;
    if (FishTank* tank = runtime().FindObjectOfType<FishTank>()) tank->RemoveFishFromTank(*fish);
    runtime().Destroy(*fish);
}

void FishTankManager::ToggleRemoveMode() {
    GameSound::Click();
    RemoveMode = !RemoveMode;
    if (!RemoveMode) {
        Show(StopRemovebutton, false);
        Show(ButtonSet, true);
        return;
    }
    engine::Prefs& p = runtime().prefs();
    // The pref is set as soon as the hint is shown, so it appears once and not at each entry into
    // this mode.
    if (p.GetInt(Keys::kRemoveInfo, 0) == 0) {
        Show(RemoveInfo, true);
        p.SetInt(Keys::kRemoveInfo, 1);
    }
    Show(StopRemovebutton, true);
    Show(ButtonSet, false);
}

// ---- panels

void FishTankManager::SetPanelView(GameObject* panel, bool view) {
    if (!panel) return;
    if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("view", view);
}

// A panel over the tank: while one is open the button row hides and taps belong to the panel.
void FishTankManager::PanelOpened(bool open) {
    GameSound::Click();
    PanelMode = open;
    Show(ButtonSet, !open);
}

// The shop and sand panels also show the coin count, and slide.
void FishTankManager::ToggleShopPanel(GameObject* panel, bool open) {
    // PanelMode is set even if the panel reference is empty, since SetPanelView simply ignores a
    // null panel. Opening and closing must stay paired, or the button row remains hidden.
    PanelOpened(open);
    Show(CoinCount, open);
    SetPanelView(panel, open);
}

void FishTankManager::OpenFishPanel() { ToggleShopPanel(FishPanel.get(), true); }

// The info bubble is a separate object and would otherwise stay on the screen after the panel
// slides away.
void FishTankManager::CloseFishPanel() {
    Show(FishInfo, false);
    ToggleShopPanel(FishPanel.get(), false);
}

void FishTankManager::OpenPlantPanel() { ToggleShopPanel(PlantPanel.get(), true); }
void FishTankManager::ClosePlantPanel() { ToggleShopPanel(PlantPanel.get(), false); }
void FishTankManager::OpenAccessPanel() { ToggleShopPanel(AccessPanel.get(), true); }
void FishTankManager::CloseAccessPanel() { ToggleShopPanel(AccessPanel.get(), false); }
void FishTankManager::OpenStonePanel() { ToggleShopPanel(StonePanel.get(), true); }
void FishTankManager::CloseStonePanel() { ToggleShopPanel(StonePanel.get(), false); }

void FishTankManager::OpenStatsPanel() {
    PanelOpened(true);
    // The figures are refreshed before the panel is shown, so it does not appear with old ones.
    if (TankStats* stats = runtime().FindObjectOfType<TankStats>()) stats->RefreshTankStats();
    Show(StatsPanel, true);
}

void FishTankManager::CloseStatsPanel() {
    PanelOpened(false);
    Show(StatsPanel, false);
}

// ---- coins and the name bubble

void FishTankManager::CoinsNotEnough() {
    // Each call makes a new copy under OuterParent. If SpawnPos is unset, the copy stays where it
    // was created.
    if (!NotEnoughPanel) return;
    GameObject& copy = runtime().Instantiate(NotEnoughPanel, OuterParent.get());
    copy.transform().SetLocalScale(Vec3(0.75f, 0.75f, 0));
    if (GameObject* at = SpawnPos.get()) copy.transform().SetPosition(at->transform().position());
}

void FishTankManager::RefreshAllCoins() { CoinCounter::RefreshAll(runtime()); }

// The global-scope prefix on the component type below is needed because the member FishInfo hides
// the class of the same name.
void FishTankManager::ShowFishInfo(const Fishes& fish, GameObject& obj) {
    GameObject* bubble = FishInfo.get();
    if (!bubble) return;
    bubble->SetActive(true);
    // Beside the card that was asked about, in whichever row, with the whole name in view.
    if (auto* info = bubble->GetComponent<::FishInfo>()) {
        info->Showname(fish.Fishname);
        info->StandBeside(obj);
        return;
    }
    // With no such component on the bubble, only x follows the card; height and depth stay as they
    // were.
    Vec3 p = bubble->transform().position();
    bubble->transform().SetPosition(Vec3(obj.transform().position().x, p.y, p.z));
}

void FishTankManager::CloseFishInfo() { Show(FishInfo, false); }

void FishTankManager::CloseFeedGuide() {
    GameSound::Click();
    Show(FeedGuide, false);
}

void FishTankManager::CloseEditGuide() {
    GameSound::Click();
    Show(EditGuide, false);
}

void FishTankManager::Home() {
    GameSound::Click();
    runtime().LoadScene("Home");
}

// ---- feeding

void FishTankManager::ToggleFeedTime() {
    GameSound::Click();
    // The flag is flipped before the store is looked at, so the branch for an empty store has to
    // set it back to false before opening the stats panel.
    FeedMode = !FeedMode;
    if (!FeedMode) {
        Show(StopFeedbutton, false);
        Show(ButtonSet, true);
        return;
    }
    engine::Prefs& p = runtime().prefs();
    if (FoodStore::Read(p) > 0) {
        if (p.GetInt(Keys::kFeedInfo, 0) == 0) {
            Show(FeedInfo, true);
            p.SetInt(Keys::kFeedInfo, 1);
        }
        Show(StopFeedbutton, true);
        Show(ButtonSet, false);
        return;
    }
    // An empty store: the stats panel shows it with its refill button.
    FeedMode = false;
    OpenStatsPanel();
}

// Handles one press in feeding mode. The hint goes away and the guide is shown the first time,
// even when the press lies on the UI; food is dropped and charged only for a press on the tank
// itself.
void FishTankManager::FeedFishOnTouch() {
    auto& rt = runtime();
    engine::Prefs& p = rt.prefs();
    // Whether the press lies over the UI is a matter of the moment it came down: the guide
    // shown just below must not swallow the very press that brought it up.
    const bool overUI = rt.events().IsPointerOverUI(fingerID);
    Show(FeedInfo, false);
    if (p.GetInt(Keys::kFeedGuide01, 0) == 0) {
        Show(FeedGuide, true);
        p.SetInt(Keys::kFeedGuide01, 1);
    }
    float food = FoodStore::Read(p);
    if (overUI) return;
    // Written as a negation so that zero, a negative amount and NaN all count as empty. FeedMode
    // is on here, so the toggle turns it off and brings the button row back.
    if (!(food > 0)) {
        ToggleFeedTime();
        return;
    }
    engine::Camera* cam = MyCam.get();
    FishTank* tank = fishTank.get();
    if (!FishFood.empty() && cam && tank) {
        const engine::Vec2 at = rt.input.pointer;
        for (int n = 0; n < 3; ++n) {
            const auto& tmpl = FishFood[static_cast<size_t>(rt.random.Range(0, static_cast<int>(FishFood.size())))];
            GameObject& pellet = rt.Instantiate(tmpl, FoodParent.get());
            pellet.transform().SetLocalScale(Vec3(1));
            // The scatter is applied on the screen, before conversion to the world: a press at
            // (500, 400) drops pellets between x 430 and 570 and y 370 and 430.
            float dx = rt.random.Range(-70.0f, 70.0f);
            float dy = rt.random.Range(-30.0f, 30.0f);
            // Turns the world z the tank gives into a depth in front of the camera: z 2 becomes
            // 11.27.
            float depth = tank->GetPoints().z + kCameraDepth;
            // A finger on the water around the tank (a wide or tall screen) feeds at the tank's
            // nearest side, where the fish can reach.
            pellet.transform().SetPosition(DecorPlace::InsideTank(cam->ScreenToWorld(Vec3(at.x + dx, at.y + dy, depth))));
            if (auto* floating = pellet.GetComponent<Floating>()) floating->SetEnabled(true);
            pellet.transform().SetLocalEulerAngles(Vec3(0, 0, static_cast<float>(rt.random.Range(0, 360))));
        }
        if (GameSound* s = GameSound::instance.get()) s->PlayCue(GameSound::Cue::Feed);
    }
    // Subtracts from the amount read at the start of this press, so nothing in between may change
    // the stored food.
    p.SetFloat(Keys::kFishFood, food - kFoodCharge);
}

// ---- cleaning

void FishTankManager::ToggleCleanMode() {
    // Entering and leaving share this one call, so what it does depends on CleanMode at that
    // moment. On entry the scratch surface is reset before scratching is turned on, so a new
    // cleaning does not start from old strokes.
    GameSound::Click();
    CleanMode = !CleanMode;
    engine::ScratchOff* scratch = scratchMngr.get();
    if (!CleanMode) {
        if (scratch) scratch->scratching = false;
        Show(StopFungusbutton, false);
        Show(ButtonSet, true);
        return;
    }
    engine::Prefs& p = runtime().prefs();
    if (p.GetInt(Keys::kCleanInfo, 0) == 0) {
        Show(FungusInfo, true);
        p.SetInt(Keys::kCleanInfo, 1);
    }
    if (scratch) scratch->ResetScratching();
    Show(StopFungusbutton, true);
    if (scratch) scratch->scratching = true;
    Show(ButtonSet, false);
}

void FishTankManager::CleanProgress() {
    // Called by Hold on each held frame of cleaning. Without a scratch manager the share is 0 and
    // cleaning never finishes by itself.
    float erased = scratchMngr ? scratchMngr->erasedFraction() : 0.0f;
    engine::Log::Line(FloatText(erased));
    Show(FungusInfo, false);
    if (erased > kCleanEnough) StopCleaning();
}

// Must be called with CleanMode on, as CleanProgress does: ToggleCleanMode only flips the flag, so
// a call outside cleaning would start it instead.
void FishTankManager::StopCleaning() {
    if (GameObject* f = Fungus.get()) ExtensionMethods::SetAlpha(*f, 0);
    if (engine::ScratchOff* scratch = scratchMngr.get()) scratch->ResetSurface();
    ToggleCleanMode();
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    // A stored negative count is lifted to 0 before adding, so -3 becomes 1. The batch stays open
    // over FinishedCleaning, so the prefs it may write are committed together with the count.
    p.SetInt(Keys::kCleanings, std::max(p.GetInt(Keys::kCleanings, 0), 0) + 1);
    if (Dust* dust = runtime().FindObjectOfType<Dust>()) dust->FinishedCleaning();
    batch.Commit();
    Show(CleanBtn, false);
}

// ---- editing

void FishTankManager::OpenEditPanel() {
    Show(ButtonSet, false);
    Show(EditPanel, true);
}

// The selection has to be dropped along with its outline, or Highlight would add the outline again
// on the next frame. With nothing selected, the button row still comes back.
void FishTankManager::CloseEditPanel() {
    if (GameObject* selected = DragObject.get()) {
        if (auto* outline = selected->GetComponent<engine::SpriteOutline>()) runtime().Destroy(*outline);
        DragObject.reset();
        LastObject.reset();
    }
    Show(ButtonSet, true);
    Show(EditPanel, false);
    GameSound::Click();
}

void FishTankManager::RemoveItem() {
    Effect(2);
    if (GameObject* selected = DragObject.get())
        if (FishTank* tank = fishTank.get()) tank->RemoveItemFromTank(*selected);
    // Cleared before CloseEditPanel, which then skips its outline step and does not touch the item
    // just taken out of the tank.
    DragObject.reset();
    LastObject.reset();
    CloseEditPanel();
}

// Raises the drawing order by one step, with no upper limit; SortBackward is its mirror and may go
// below zero. The list is refreshed afterwards so the tank sees the new order.
void FishTankManager::SortForward() {
    GameObject* selected = DragObject.get();
    engine::SpriteRenderer* sr = selected ? SpriteOf(*selected) : nullptr;
    if (sr) sr->sortingOrder += 1;
    GameSound::Click();
    if (FishTank* tank = fishTank.get()) tank->RefreshTankList();
}

void FishTankManager::SortBackward() {
    GameSound::Click();
    GameObject* selected = DragObject.get();
    engine::SpriteRenderer* sr = selected ? SpriteOf(*selected) : nullptr;
    if (sr) sr->sortingOrder -= 1;
    if (FishTank* tank = fishTank.get()) tank->RefreshTankList();
}

void FishTankManager::ChangeSize() {
    GameObject* selected = DragObject.get();
    engine::Slider* s = slide.get();
    if (!selected || !s) return;
    float v = s->value();
    // One slider value sets all three axes, so 0.8 gives a scale of (0.8, 0.8, 0.8) and
    // proportions are kept.
    selected->transform().SetLocalScale(Vec3(v));
    if (FishTank* tank = fishTank.get()) tank->RefreshTankList();
}

// ---- sand and its video

void FishTankManager::ShowSand(int id) {
    engine::SpriteRenderer* sand = SandImg.get();
    if (!sand) return;
    if (id < 0 || static_cast<size_t>(id) >= SandImgSpr.size()) {
        // A saved sand this build does not have: show the first one, keep the saved choice.
        engine::Log::Line("Tank \"" + FishTankName + "\" has sand " + std::to_string(id) + ", which is not one of the " +
                          std::to_string(SandImgSpr.size()) + " sands; showing sand 0");
        id = 0;
    }
    // With no sand pictures at all the renderer keeps what it has; the check also guards the
    // index, since id 0 would be out of range.
    if (!SandImgSpr.empty()) {
        sand->sprite = SandImgSpr[static_cast<size_t>(id)];
        // The same sand deeper down, under the picture, where a tall screen looks.
        for (auto* deeper : sand->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
            deeper->sprite = sand->sprite;
    }
    MarkCurrentSand(id);
}

void FishTankManager::MarkCurrentSand(int id) {
    for (size_t j = 0; j < SandBtns.size(); ++j)
        if (GameObject* btn = SandBtns[j].get())
            if (GameObject* mark = btn->FindChild("SandCurrent")) mark->SetActive(static_cast<int>(j) == id);
}

void FishTankManager::UnlockSand(int n) {
    // Unlocking a sand again just writes the same 1. The lock marks are redrawn after the commit
    // because CheckSandLock reads them back from the prefs.
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);
    p.SetInt(Keys::SandLock(n), 1);
    Discoveries::Note(p, Discoveries::Kind::Sand, n, runtime().wallClock().NowTicks());
    batch.Commit();
    CheckSandLock();
}

void FishTankManager::CheckSandLock() {
    const engine::Prefs& p = runtime().prefs();
    for (size_t j = 0; j < SandBtns.size(); ++j) {
        GameObject* btn = SandBtns[j].get();
        // The lock mark is the button's second child, so a button with fewer than two children is
        // passed over. Reordering a button's children would make this switch the wrong object.
        if (!btn || btn->transform().childCount() < 2) continue;
        bool locked = p.GetInt(Keys::SandLock(static_cast<int>(j)), 0) == 0;
        btn->transform().GetChild(1)->SetActive(locked);
    }
}

bool FishTankManager::IsUnlocked(int n) const { return runtime().prefs().GetInt(Keys::SandLock(n), 0) != 0; }

void FishTankManager::ChangeSand(int id) {
    Effect(0);
    // An unlocked sand is shown and saved for this tank. A locked one is only remembered and a
    // video requested; a finished video unlocks it without putting it in the tank, so the player
    // picks it again.
    if (IsUnlocked(id)) {
        if (id < 0 || static_cast<size_t>(id) >= SandImgSpr.size()) return;
        ShowSand(id);
        runtime().prefs().SetInt(Keys::TankSand(FishTankName), id);
        return;
    }
    SandIDtoUnlock = id;
    UnlockSandForVideo();
}

void FishTankManager::UnlockSandForVideo() {
    // Both callbacks capture this object, which is why OnDestroy has to unsubscribe it.
    RewardedVideo::Request(*this, [this] { VideoCompletedSuccessfully(); }, [this] { VideoFailed(); });
}

void FishTankManager::VideoCompletedSuccessfully() {
    RewardedVideo::Unsubscribe(*this);
    // The unlock is delayed by 0.3 and reads SandIDtoUnlock only when it runs, so that field must
    // keep its value until then.
    Invoke("UnlockAfterVideo", 0.3f);
}

// The sand stays locked and can be asked for again.
void FishTankManager::VideoFailed() { RewardedVideo::Unsubscribe(*this); }

void FishTankManager::UnlockAfterVideo() {
    UnlockSand(SandIDtoUnlock);
    if (GameSound* s = GameSound::instance.get()) s->StopSpinWheel();
}
