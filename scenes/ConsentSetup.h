#pragma once
// Places the surviving ad-consent panel and wires the settings panel's "Ad settings" entry to
// it. The panel has no duplicate check of its own: the start-up set-up places it once per run.
#include <string>

#include "engine/runtime.h"

class AdPolicy;

namespace scenes {

// The texts and the privacy-policy address of the consent panel (content/consent.json).
struct ConsentSettings {
    std::string privacyPolicy = "https://tankful.example.com/privacy";
    // The texts, from the file only: a missing one is logged and shows its key.
    std::string title = "title", text = "text", accept = "accept", decline = "decline", privacyButton = "privacyButton";
    // Missing or unusable values keep their defaults, with a log line naming them.
    static ConsentSettings Load(const std::string& path = "");
};

AdPolicy& AddConsentPanel(engine::Runtime& rt, const std::string& settingsFile = "");

}  // namespace scenes
