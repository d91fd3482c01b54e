/*
 * Ties one list entry's buttons to its tank. Opening hands the name to the tank scene through
 * CommonVars::FishTank, set before the scene is loaded; deleting only passes the name to
 * askToDelete, if one is set.
 */
#include "home/TankList.h"

#include "core/CommonVars.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

void TankList::AssignButton(const std::string& _TankName) {
    TankName = _TankName;
    engine::Ref<TankList> self(this);
    if (auto* b = button.get())
        b->AddListener([self] {
            if (TankList* t = self.get()) t->LoadFishTank();
        });
    if (auto* b = closeButton.get())
        b->AddListener([self] {
            if (TankList* t = self.get()) t->DeleteTank();
        });
}

void TankList::LoadFishTank() {
    GameSound::Click();
    CommonVars::FishTank = TankName;
    runtime().LoadScene("Tank");
}

void TankList::DeleteTank() {
    if (askToDelete) askToDelete(TankName);
}
