#pragma once
// The banner that tells the player, once per run, what start-up did to a store it could not use
// as it was: replaced a damaged store by a backup ("Your aquarium was restored from the backup
// of 2 December 2026, 12:00."), put the store back after a restore that did not finish, or
// started a fresh aquarium because neither the store nor any backup could be read (saying where
// the damaged files are). It reads the store's own record (Prefs::RecoveredHow) when its screen
// starts, stays up for `seconds` or until tapped, and marks it as told so later screens stay quiet.
#include <string>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui.h"

class RestoredNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;  // hidden until there is something to tell
    engine::Ref<engine::Text> Message;
    // From content/home.json: {when} is the backup's day and time, {where} the damaged files' folder.
    std::string Template, PutBackTemplate, FreshTemplate;
    float seconds = 10;

    void Start() override;
    void Update() override;
    void Dismiss();
    // The text for a backup file, by the moment in its name.
    std::string TextFor(const std::string& backupPath) const;
    // The text for what start-up did (Prefs::Recovery), "" for nothing to tell.
    std::string TextFor(engine::Prefs::Recovery how, const std::string& file) const;

private:
    float left_ = 0;
};
