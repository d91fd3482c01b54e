/*
 * Runs the panel in which the player names a fish. Open remembers the fish, loads its present name
 * and raises PanelMode; Save tidies the text, stores it under the tank and fish id and closes;
 * Close undoes what Open set up. A fish without an id cannot be named, since the id is part of the
 * saved key.
 */
#include "tank_screen/FishNaming.h"

#include "aquarium/Fish.h"
#include "aquarium/FishNames.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"
#include "tank_screen/FishNameBubble.h"
#include "tank_screen/FishTankManager.h"

void FishNaming::Start() {
    manager_ = runtime().FindObjectOfType<FishTankManager>();
    // A fish already held means Open ran before Start, and hiding the panel now would close it on
    // the player.
    if (!fish_)
        if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}

bool FishNaming::IsOpen() const {
    const engine::GameObject* p = Panel.get();
    return p && p->activeSelf();
}

void FishNaming::Open(engine::GameObject& fish) {
    const auto* f = fish.GetComponent<::Fish>();
    FishTankManager* m = manager_ ? manager_.get() : runtime().FindObjectOfType<FishTankManager>();
    if (!f || f->MyUniqueID.empty() || !m) return;
    manager_ = m;
    fish_ = fish;
    GameSound::Click();
    if (engine::InputField* field = NameField.get())
        field->SetText(FishNames::Read(runtime().prefs(), m->FishTankName, f->MyUniqueID));
    if (engine::Text* t = Message.get()) t->text.clear();
    m->PanelMode = true;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
    if (engine::GameObject* k = Keyboard.get()) k->SetActive(true);
}

void FishNaming::Save() {
    const engine::GameObject* fish = fish_.get();
    const auto* f = fish ? fish->GetComponent<::Fish>() : nullptr;
    const FishTankManager* m = manager_.get();
    if (!f || !m) return Close();  // the fish left meanwhile: nothing to name
    const engine::InputField* field = NameField.get();
    const std::string name = FishNames::Tidy(field ? field->text : "");
    // Text that tidies to nothing keeps the panel open with a message and leaves the saved name as
    // it was.
    if (name.empty()) {
        if (engine::Text* t = Message.get()) t->text = EmptyNameText;
        if (engine::GameObject* k = Keyboard.get()) k->SetActive(true);
        return;
    }
    runtime().prefs().SetString(Keys::FishName(m->FishTankName, f->MyUniqueID), name);
    // Close clears fish_, so the reference is copied first. Closing must also come before ShowFor,
    // because the bubble hides itself on any Update while PanelMode is set.
    engine::Ref<engine::GameObject> named = fish_;
    Close();
    // The bubble shows the new name at once.
    if (auto* bubble = runtime().FindObjectOfType<FishNameBubble>())
        if (engine::GameObject* g = named.get()) bubble->ShowFor(*g);
}

void FishNaming::Close() {
    if (engine::GameObject* k = Keyboard.get()) k->SetActive(false);
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
    if (FishTankManager* m = manager_.get()) m->PanelMode = false;
    fish_.reset();
}
