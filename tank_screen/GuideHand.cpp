/*
 * Starts the hand's glide when the component is enabled and hides the hand on disable, unless it
 * is already being destroyed.
 */
#include "tank_screen/GuideHand.h"

#include "shell/ExtensionMethods.h"

void GuideHand::OnEnable() {
    engine::GameObject *hand = Hand.get(), *from = From.get(), *to = To.get();
    if (hand && from && to) ExtensionMethods::HandGuide(*hand, *from, *to, duration);
}

void GuideHand::OnDisable() {
    if (engine::GameObject* hand = Hand.get(); hand && !hand->IsDestroying()) ExtensionMethods::HideHand(*hand);
}
