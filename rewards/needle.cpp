/*
 * Pays out a finished spin by reading the touching segment's name as a number and handing it to
 * the scene's SpinWheel.
 */
#include "rewards/needle.h"

#include "rewards/SpinWheel.h"
#include "shell/GameSound.h"

void needle::OnTriggerStay2D(engine::Collider2D& other) {
    spinner* s = _spinner.get();
    // isStoped alone proves nothing, since a spin's first physics step already sets it; the speed
    // must also be down to 0 or less.
    if (!s || !s->isStoped || !s->Started || s->multiplier > 0 || isrewarded) return;
    isrewarded = true;
    s->isRewarded = true;
    if (auto* sound = GameSound::instance.get()) {
        sound->StopSpinWheel();
        sound->PlaySound1(6);
    }
    const std::string name = other.gameObject().name;
    if (auto* t = scoretext.get()) t->text = name + " Coins";
    std::optional<int> coins = SpinWheel::SegmentValue(name);
    if (!coins) return;  // a segment that names no amount pays nothing and starts no cool-down
    if (auto* wheel = runtime().FindObjectOfType<SpinWheel>()) wheel->rewardCoins(*coins);
}
