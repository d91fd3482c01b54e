#pragma once
// The offer of relaxed care under the dead-fish panel: "Turn on relaxed care so fish never
// die?" with a button that turns it on. It comes up with the panel the first time fish are
// found dead while relaxed care is off, once per installation ("RELAXEDCAREOFFER"); the panel's
// card moves up to make room for it. Turning it on says so and leaves the dead fish as they are:
// the panel's own button still takes them out.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class RelaxedCareOffer : public engine::Component {
public:
    engine::Ref<engine::GameObject> Panel;   // the dead-fish panel
    engine::Ref<engine::GameObject> Card;    // the panel's card, moved up while the offer shows
    engine::Ref<engine::GameObject> Offer;   // the offer's own card
    engine::Ref<engine::Text> Message;
    engine::Ref<engine::GameObject> TurnOnButton;
    std::string turnedOnText;  // from content/care.json
    float cardLift = 80;  // reference pixels the card moves up

    void Start() override;
    void Update() override;
    // The offer's button: turns relaxed care on.
    void TurnOn();
    bool Offered() const { return offered_; }

private:
    void PanelCameUp();

    bool panelUp_ = false;
    bool offered_ = false;
    float cardY_ = 0;
};
