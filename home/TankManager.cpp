// The tank list: building it from the store, the naming checks, making and deleting tanks, the
// slot video, and adopting the one tank of stores older than the list.
//
// Sections: name checks · start-up and the list · making a tank · deleting · the slot video
#include "home/TankManager.h"

#include "core/ContentText.h"
#include "engine/texts.h"
#include <algorithm>
#include <climits>

#include "ads/AdmobHandler.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "home/Keyboard.h"
#include "home/TankList.h"
#include "shell/GameSound.h"
#include "shell/PanelTurns.h"

namespace {

constexpr const char* kLegacyTank = "Tank02";  // the tank screen's own tank before the list

void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

// Fills every {name}, then every {other}. The search resumes behind the inserted value, so a name
// that itself contains the tag cannot make the loop run forever.
std::string Fill(std::string text, const std::string& name, const std::string& other) {
    for (auto [tag, value] : {std::pair<std::string, const std::string*>{"{name}", &name}, {"{other}", &other}}) {
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value->size()))
            text.replace(at, tag.size(), *value);
    }
    return text;
}

}  // namespace

// ---- name checks

bool TankManager::CouldShareKeys(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    // Names of equal length are never a clash here, identical ones included; CheckName catches
    // those as Taken first. "Tank1" and "Tank11" do clash: the shorter is a prefix and the rest,
    // "1", is all digits. "Tank" and "Tank1b" don't, because of the b.
    if (shorter.size() == longer.size() || longer.compare(0, shorter.size(), shorter) != 0) return false;
    return std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter.size()), longer.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// An exact match is looked for in the whole list before any clash, so Taken wins over Collides.
// For Collides, `clash` gets the first listed name that meets the new one; for Ok and Empty it is
// left untouched.
TankManager::NameCheck TankManager::CheckName(const std::string& name, const std::vector<std::string>& tanks,
                                              std::string* clash) {
    if (name.empty()) return NameCheck::Empty;
    if (std::find(tanks.begin(), tanks.end(), name) != tanks.end()) {
        if (clash) *clash = name;
        return NameCheck::Taken;
    }
    for (const std::string& t : tanks) {
        if (!CouldShareKeys(name, t)) continue;
        if (clash) *clash = t;
        return NameCheck::Collides;
    }
    return NameCheck::Ok;
}

// ---- start-up and the list

TankManager::TankManager() { RegisterOperation("AddaSlot", [this] { AddaSlot(); }); }

// The order matters: AdoptLegacyTank acts only while the first guide flag is 0 and must write its
// tank before CheckExistingTanks reads the count. The flag is therefore set after both.
void TankManager::Start() {
    AdoptLegacyTank();
    CheckExistingTanks();
    engine::Prefs& p = runtime().prefs();
    if (p.GetInt(Keys::kTankGuide1, 0) == 0) {
        // Saved when the hint is asked for, not when it appears, so a later visit doesn't ask
        // again even if the hint's turn never came.
        p.SetInt(Keys::kTankGuide1, 1);
        // Last of a first visit's panels and hints: it points at the list once the rest is gone.
        if (!Guides.empty()) {
            engine::Ref<engine::GameObject> hint = Guides[0];
            PanelTurns::Ask(runtime(), PanelTurns::kFirstHint, [hint] { Show(hint, true); });
        }
    }
}

// The video callbacks hold a plain `this`, so they must be dropped before the component goes.
void TankManager::OnDestroy() { RewardedVideo::Unsubscribe(*this); }

// Stores written before the home screen existed hold one tank, the tank screen's default
// "Tank02", with no list at all. On the first visit of the home screen ever ("TANKGUIDE1" still
// 0) with an empty list, such a tank is listed as the first one, in one transaction, so the
// player finds their aquarium. A tank deleted later is never listed again (the flag is set).
void TankManager::AdoptLegacyTank() {
    engine::Prefs& p = runtime().prefs();
    if (p.GetInt(Keys::kTankCount, 0) != 0 || p.GetInt(Keys::kTankGuide1, 0) != 0) return;
    const std::string t = kLegacyTank;
    // INT_MIN stands for "no such key" in these reads, so a stored 0 still counts as a sign of the
    // tank.
    const bool exists = p.GetInt(Keys::FishCount(t), INT_MIN) != INT_MIN ||
                        p.GetInt(Keys::PlantCount(t), INT_MIN) != INT_MIN ||
                        p.GetInt(Keys::AccessCount(t), INT_MIN) != INT_MIN ||
                        p.GetInt(Keys::TankSand(t), INT_MIN) != INT_MIN || !p.GetString(Keys::DustTime(t), "").empty();
    if (!exists) return;
    // The count and the name go together: a count of 1 without its name would list a tank under
    // the default name.
    engine::Prefs::Batch batch(p);
    p.SetInt(Keys::kTankCount, 1);
    p.SetString(Keys::TankNames(0), t);
    batch.Commit();
}

// Sets askToDelete as well as the buttons, because the entry's delete button does nothing without
// it. The callback holds a Ref and looks the manager up when called.
void TankManager::Offer(TankList& entry, const std::string& tank) {
    engine::Ref<TankManager> self(this);
    entry.askToDelete = [self](const std::string& name) {
        if (TankManager* m = self.get()) m->OpenDeletePanel(name);
    };
    entry.AssignButton(tank);
}

// Returns nullptr when the template or the list's parent isn't set; callers have to check.
engine::GameObject* TankManager::MakeEntry(const engine::PrefabRef& prefab) {
    engine::GameObject* parent = TankParent.get();
    if (!prefab || !parent) return nullptr;
    engine::GameObject& o = runtime().Instantiate(prefab, parent);
    o.transform().SetLocalScale({1, 1, 1});
    return &o;
}

// The trailing entry doesn't go through Offer, so it gets no tank name and its button has just the
// one action bound here. An entry without a TankList or a button still appears but gets no action.
void TankManager::MakeTrailing(bool add) {
    engine::GameObject* o = MakeEntry(add ? AddPrefab : UnlockPrefab);
    if (!o) return;
    auto* entry = o->GetComponent<TankList>();
    engine::Button* b = entry ? entry->button.get() : nullptr;
    if (!b) return;
    engine::Ref<TankManager> self(this);
    if (add)
        b->AddListener([self] {
            if (TankManager* m = self.get()) m->ClickAddButton();
        });
    else
        b->AddListener([self] {
            if (TankManager* m = self.get()) m->ClickUnlockSlotBtn();
        });
}

// The last child of the list that is not already on its way out.
void TankManager::DestroyTrailing() {
    engine::GameObject* parent = TankParent.get();
    if (!parent) return;
    const auto& kids = parent->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        // Without this skip, a second call made while a destroyed entry is still among the
        // children would pick that entry again and leave the real last one standing.
        if ((*it)->IsDestroying()) continue;
        runtime().Destroy(**it);
        return;
    }
}

// Appends to AllTanks and AllTanksObj without clearing them, so a second call on the same manager
// would list each tank twice.
void TankManager::CheckExistingTanks() {
    engine::Prefs& p = runtime().prefs();
    const int n = p.GetInt(Keys::kTankCount, 0);
    const int s = p.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots);
    for (int i = 0; i < n; ++i) {
        const std::string name = p.GetString(Keys::TankNames(i), Keys::kDefaultTankName);
        AllTanks.push_back(name);
        engine::GameObject* o = MakeEntry(TankPrefab);
        // Added even when no entry could be made, so that an index means the same tank in
        // AllTanksObj and AllTanks. DeleteTank relies on this.
        AllTanksObj.emplace_back(o);
        if (!o) continue;
        o->name = "AllTanksObj" + std::to_string(i);
        if (auto* entry = o->GetComponent<TankList>()) {
            if (auto* t = entry->TankDisplayName.get()) t->text = name;
            Offer(*entry, name);
        }
    }
    // Made after the tank entries, since DestroyTrailing takes the last child for the trailing
    // one. Two tanks in 3 slots end with the add entry, three with the unlock entry.
    MakeTrailing(n < s);
}

// ---- making a tank

void TankManager::AddNewTank() {
    engine::InputField* field = fishTankInputName.get();
    if (!field) return;
    const std::string text = field->text;
    std::string clash;
    // A refused name only changes the message: the panel stays open and the typed text stays in
    // the field to be corrected.
    switch (CheckName(text, AllTanks, &clash)) {
        case NameCheck::Empty: return ShowMessage(EmptyNameText);
        case NameCheck::Taken: return ShowMessage(Fill(TakenNameText, text, clash));
        case NameCheck::Collides: return ShowMessage(Fill(CollidingNameText, text, clash));
        case NameCheck::Ok: break;
    }
    CreateVirtualTank(text);
}

void TankManager::ShowMessage(const std::string& text) {
    if (auto* t = NameMessage.get()) t->text = text;
}

// Checks neither the name nor the free slots; AddNewTank checks the name before calling. The local
// n stays the count from before this tank.
void TankManager::CreateVirtualTank(const std::string& TankName) {
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);  // the count, the names and the guide flag together
    const int n = p.GetInt(Keys::kTankCount, 0);
    const int s = p.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots);
    // Raised before RefreshTankList runs, because that writes only as many names as the stored
    // count allows.
    p.SetInt(Keys::kTankCount, n + 1);
    AllTanks.push_back(TankName);
    engine::GameObject* o = MakeEntry(TankPrefab);
    AllTanksObj.emplace_back(o);
    if (o) {
        if (auto* entry = o->GetComponent<TankList>()) {
            Offer(*entry, TankName);
            if (auto* t = entry->TankDisplayName.get()) t->text = TankName;
        }
        // The new entry comes in behind the trailing one and is moved up one place: in the order
        // A, add, new it goes from index 2 to 1, leaving the add entry last for DestroyTrailing.
        o->transform().SetSiblingIndex(o->transform().GetSiblingIndex() - 1);
    }
    CloseAddPanel();
    RefreshTankList();
    // With 3 slots and 2 tanks before this one, 2 + 1 >= 3 holds: the last slot is taken and the
    // add entry gives way to the unlock entry.
    if (n + 1 >= s) {
        DestroyTrailing();
        MakeTrailing(false);
    }
    if (p.GetInt(Keys::kTankGuide2, 0) == 0) {
        p.SetInt(Keys::kTankGuide2, 1);
        if (Guides.size() > 1) Show(Guides[1], true);
    }
    batch.Commit();
}

// Rewrites the names from AllTanks, so the list must be up to date first. After B is deleted from
// A, B, C the count is 2 and the names 0 and 1 become A and C; the old name 2 stays stored, but
// CheckExistingTanks stops at the count. It opens its own Batch inside the callers' batches, so
// Batch has to allow nesting.
void TankManager::RefreshTankList() {
    engine::Prefs& p = runtime().prefs();
    const int n = p.GetInt(Keys::kTankCount, 0);
    engine::Prefs::Batch batch(p);
    for (int i = 0; i < n && i < static_cast<int>(AllTanks.size()); ++i)
        p.SetString(Keys::TankNames(i), AllTanks[static_cast<size_t>(i)]);
    batch.Commit();
    // Scripts and the scene listing find an entry by its place in the list.
    for (size_t i = 0; i < AllTanksObj.size(); ++i)
        if (auto* o = AllTanksObj[i].get()) o->name = "AllTanksObj" + std::to_string(i);
}

void TankManager::ClickAddButton() {
    GameSound::Click();
    if (!Guides.empty()) Show(Guides[0], false);
    Show(AddPanel, true);
}

// CreateVirtualTank uses this too, so a finished naming also empties the field and the message for
// the next opening.
void TankManager::CloseAddPanel() {
    GameSound::Click();
    if (auto* f = fishTankInputName.get()) f->SetText("");
    ShowMessage("");
    Show(Keyboard, false);
    Show(AddPanel, false);
}

void TankManager::OnSelectTextField() {
    GameSound::Click();
    engine::GameObject* k = Keyboard.get();
    if (!k) return;
    // The leading :: is needed because the member called Keyboard hides the class of that name
    // here. The board gets its field before it is shown.
    if (auto* board = k->GetComponent<::Keyboard>()) board->MainInput = fishTankInputName;
    k->SetActive(true);
}

// ---- deleting

void TankManager::OpenDeletePanel(const std::string& TankName) {
    // Kept for DeleteTank, which takes no argument and looks for this name.
    DeletionTankName = TankName;
    if (auto* t = deleteConfirmText.get()) t->text = engine::Fill(content::Text("home.json", "deleteQuestion"), {{"name", TankName}});
    Show(DeletePanel, true);
    GameSound::Click();
}

void TankManager::DeleteTank() {
    engine::Prefs& p = runtime().prefs();
    engine::Prefs::Batch batch(p);  // the count and the names together
    auto it = std::find(AllTanks.begin(), AllTanks.end(), DeletionTankName);
    // A name that isn't listed leaves the count and both vectors alone; the panel still closes.
    if (it != AllTanks.end()) {
        const size_t index = static_cast<size_t>(it - AllTanks.begin());
        // Entry and name are erased at the same index to keep the two vectors in step. The object
        // is destroyed first, while its Ref can still be reached.
        if (index < AllTanksObj.size()) {
            if (auto* o = AllTanksObj[index].get()) runtime().Destroy(*o);
            AllTanksObj.erase(AllTanksObj.begin() + static_cast<std::ptrdiff_t>(index));
        }
        AllTanks.erase(it);
        p.SetInt(Keys::kTankCount, p.GetInt(Keys::kTankCount, 0) - 1);
    }
    // Uses the count just lowered. Deleting one of 3 tanks in 3 slots gives 2 < 3, so the unlock
    // entry becomes an add entry. If an add entry was there already, it is replaced by a new one.
    if (p.GetInt(Keys::kTankCount, 0) < p.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots)) {
        DestroyTrailing();
        MakeTrailing(true);
    }
    CloseDeletePanel();
    RefreshTankList();
    batch.Commit();
}

void TankManager::CloseDeletePanel() {
    GameSound::Click();
    Show(DeletePanel, false);
}

// ---- the slot video

void TankManager::ClickUnlockSlotBtn() {
    GameSound::Click();
    // Both callbacks unsubscribe as their first step, and OnDestroy covers a manager that goes
    // before either has run.
    RewardedVideo::Request(*this, [this] { VideoCompletedSuccessfully(); }, [this] { VideoFailed(); });
}

void TankManager::VideoCompletedSuccessfully() {
    RewardedVideo::Unsubscribe(*this);
    if (auto* gs = GameSound::instance.get()) gs->StopSpinWheel();
    // The string must match the name registered in the constructor, as the delayed call finds
    // AddaSlot by it.
    Invoke("AddaSlot", kRewardDelay);
}

void TankManager::VideoFailed() { RewardedVideo::Unsubscribe(*this); }

// Stores the extra slot first, then swaps the trailing entry for an add entry and opens the unlock
// panel. A store without a slot count starts from the default, so the first reward gives the
// default plus one.
void TankManager::AddaSlot() {
    engine::Prefs& p = runtime().prefs();
    p.SetInt(Keys::kTankSlotCount, p.GetInt(Keys::kTankSlotCount, Keys::kDefaultTankSlots) + 1);
    DestroyTrailing();
    MakeTrailing(true);
    Show(UnlockPanel, true);
}

void TankManager::CloseUnlockPanel() {
    GameSound::Click();
    Show(UnlockPanel, false);
}
