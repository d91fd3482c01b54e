/*
 * Update watches the panel and calls PanelCameUp when it goes from hidden to shown; that shows the
 * offer and lifts the card, provided the stored mark is still 0. TurnOn switches relaxed care on
 * and puts the confirmation in place of the question and button.
 */
#include "tank_screen/RelaxedCareOffer.h"

#include "core/RelaxedCare.h"
#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "shell/GameSound.h"

void RelaxedCareOffer::Start() {
    if (engine::GameObject* c = Card.get()) cardY_ = c->transform().localPosition().y;
    if (engine::GameObject* o = Offer.get()) o->SetActive(false);
}

void RelaxedCareOffer::Update() {
    const engine::GameObject* panel = Panel.get();
    const bool up = panel && panel->activeInHierarchy();
    if (up && !panelUp_) PanelCameUp();
    panelUp_ = up;
}

void RelaxedCareOffer::PanelCameUp() {
    engine::Runtime& rt = runtime();
    if (offered_ || !rt.HasPrefs()) return;
    engine::Prefs& p = rt.prefs();
    // Relaxed care already on returns before the mark is written, so the offer can still come up
    // later, once it is off.
    if (p.GetInt(Keys::kRelaxedCareOffer, 0) != 0 || RelaxedCare::Read(p).on) return;
    p.SetInt(Keys::kRelaxedCareOffer, 1);
    offered_ = true;
    if (engine::GameObject* o = Offer.get()) o->SetActive(true);
    if (engine::GameObject* c = Card.get()) {
        engine::Vec3 at = c->transform().localPosition();
        // Counted from the height Start recorded: a resting y of 0 becomes -80 with the default
        // lift.
        c->transform().SetLocalPosition({at.x, cardY_ - cardLift, at.z});
    }
}

void RelaxedCareOffer::TurnOn() {
    GameSound::Click();
    engine::Runtime& rt = runtime();
    if (!rt.HasPrefs()) return;
    RelaxedCare::Set(rt.prefs(), rt.wallClock(), true);
    if (engine::Text* t = Message.get()) {
        t->text = turnedOnText;
        engine::Vec3 at = t->transform().localPosition();
        t->transform().SetLocalPosition({at.x, 0, at.z});  // the button's place is free now
    }
    if (engine::GameObject* b = TurnOnButton.get()) b->SetActive(false);
}
