/*
 * Counts the living and the hungry fish of the tank and puts the result in a line of text while
 * FeedMode is on. Update reads the mode from FishTankManager and recounts at intervals of
 * lookEvery.
 */
#include "tank_screen/HungryCount.h"

#include "aquarium/FishBehaviour.h"
#include "aquarium/FishTank.h"
#include "core/ContentText.h"
#include "engine/runtime.h"
#include "engine/texts.h"
#include "tank_screen/FishTankManager.h"

HungryCount::Count HungryCount::CountFish(const FishTank& tank) {
    Count c;
    for (const auto& ref : tank.AllFishes) {
        const engine::GameObject* fish = ref.get();
        const FishBehaviour* life = fish ? fish->GetComponent<FishBehaviour>() : nullptr;
        // A fish already waiting for death is in neither count, so hungry can never exceed living.
        if (!life || life->WaitingForDeath) continue;
        ++c.living;
        if (life->enabled() && life->IsHungry()) ++c.hungry;
    }
    return c;
}

std::string HungryCount::Text(const Count& c) {
    // Tested first, since no living fish also means no hungry ones and would otherwise read as all
    // fed.
    if (c.living == 0) return "";
    if (c.hungry == 0) return content::Text("care.json", "allFed");
    return engine::Fill(content::Counted("care.json", "hungryCount", c.hungry), {{"total", std::to_string(c.living)}});
}

void HungryCount::Start() {
    tank_ = runtime().FindObjectOfType<FishTank>();
    manager_ = runtime().FindObjectOfType<FishTankManager>();
    if (engine::GameObject* l = Line.get()) l->SetActive(false);
}

void HungryCount::Update() {
    engine::GameObject* line = Line.get();
    const FishTankManager* m = manager_.get();
    if (!line || !m) return;
    if (!m->FeedMode) {
        if (line->activeSelf()) line->SetActive(false);
        nextLook_ = 0;  // the next feeding shows the count at once
        return;
    }
    const double t = runtime().time.unscaledTime;
    if (t < nextLook_) return;
    nextLook_ = t + lookEvery;
    const FishTank* tank = tank_.get();
    const std::string text = tank ? Text(CountFish(*tank)) : std::string();
    if (text != shown_) {
        shown_ = text;
        if (engine::Text* l = LineText.get()) l->text = text;
    }
    // Set at each look, not only when the text changes: a new feeding may begin with the same text
    // while the line is still hidden.
    line->SetActive(!text.empty());
}
