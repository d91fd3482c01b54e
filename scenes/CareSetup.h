#pragma once
// The care line of the home screen's tank entries: the rules it reads the store with (from the
// catalogue and the dust delay in content/) and the widgets each entry gets.
#include <string>

#include "aquarium/TankSummary.h"
#include "engine/object.h"

#include <string>

#include "scenes/SettingsFile.h"

namespace scenes {

// The texts of content/care.json (relaxed care, the very hungry words, the feeding line), and
// one of them: the file's, else its English default.
TextList CareTexts();
std::string CareText(const TextList& texts, const std::string& key);

// The catalogue's fish count and the dust delay of content/, with the fish delays of the game.
TankSummary::Rules CareRules();
// Adds the care line, the fish count and the dust badge to a tank entry built at `root` (the
// entry's card is 290 x 260 about its middle, its picture 240 x 150 centred 38 above it), and
// the TankCare that fills them.
void AddTankCare(engine::GameObject& root, const TankSummary::Rules& rules);

// The words of a tapped fish's bubble that come from content/.
struct FishBubbleTexts {
    std::string young, daysOld, grownUp, nameButton;  // filled from content/tank_screen.json
};

// The tank screen's warnings, under `canvas` (over the fish and the dust, under the panels
// built after them): the "feed soon" banner below the button bar, and the name bubble of a
// tapped fish with its Name button.
void AddTankWarnings(engine::GameObject& canvas, const FishBubbleTexts& texts = {});

}  // namespace scenes
