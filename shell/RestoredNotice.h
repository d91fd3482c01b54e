#pragma once
// The banner that tells the player, once per run, that a damaged store was replaced by a backup:
// "Your aquarium was restored from the backup of 2 December 2026, 12:00." It reads the store's
// own record of the restore (Prefs::RestoredFrom) when its screen starts, stays up for `seconds`
// or until tapped, and marks the restore as told so that later screens stay quiet.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class RestoredNotice : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;  // hidden until there is something to tell
    engine::Ref<engine::Text> Message;
    std::string Template;  // from content/home.json
    float seconds = 10;

    void Start() override;
    void Update() override;
    void Dismiss();
    // The text for a backup file, by the moment in its name.
    std::string TextFor(const std::string& backupPath) const;

private:
    float left_ = 0;
};
