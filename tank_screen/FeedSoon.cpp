/*
 * Polls the tank's fish on a timer and puts up the banner once a hungry fish is short of time. The
 * state moves one way: Waiting polls, Up stops polling and watches for feeding, and Done makes
 * Update return at once. Show records each fish's last meal as the banner comes up, and SomeoneAte
 * compares the living values with that record.
 */
#include "tank_screen/FeedSoon.h"

#include "core/ContentText.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishTank.h"
#include "engine/runtime.h"
#include "tank_screen/FishTankManager.h"

bool FeedSoon::Urgent(const FishBehaviour& life, float warnSeconds) {
    if (life.WaitingForDeath || !life.IsHungry() || life.IsDead()) return false;
    return life.SecondsToDeath() < warnSeconds;
}

int FeedSoon::CountUrgent(const FishTank& tank, float warnSeconds) {
    int n = 0;
    for (const auto& ref : tank.AllFishes) {
        const engine::GameObject* fish = ref.get();
        const FishBehaviour* life = fish ? fish->GetComponent<FishBehaviour>() : nullptr;
        // A fish whose life is switched off (a demo fish) never dies, so it is never urgent.
        if (life && life->enabled() && Urgent(*life, warnSeconds)) ++n;
    }
    return n;
}

std::string FeedSoon::Text(int fish) {
    return content::Counted("tank_screen.json", "feedSoon", fish);
}

void FeedSoon::Start() {
    tank_ = runtime().FindObjectOfType<FishTank>();
    manager_ = runtime().FindObjectOfType<FishTankManager>();
    nextLook_ = firstLook;
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}

bool FeedSoon::Showing() const {
    const engine::GameObject* p = Panel.get();
    return state_ == State::Up && p && p->activeSelf();
}

void FeedSoon::Update() {
    if (state_ == State::Done) return;
    if (state_ == State::Up) {
        const FishTankManager* m = manager_.get();
        if ((m && m->FeedMode) || SomeoneAte()) Dismiss();
        return;
    }
    // Only waiting time is counted. With the defaults, a first look made at age 0.52 sets the next
    // one for 1.52, so a slow frame pushes later looks back instead of bunching them.
    age_ += runtime().time.deltaTime;
    if (age_ < nextLook_) return;
    nextLook_ = age_ + lookEvery;
    const FishTank* tank = tank_.get();
    if (!tank) return;
    if (int n = CountUrgent(*tank, warnSeconds); n > 0) Show(n);
}

void FeedSoon::Show(int fish) {
    state_ = State::Up;
    if (engine::Text* t = Message.get()) t->text = Text(fish);
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
    meals_.clear();
    if (const FishTank* tank = tank_.get())
        for (const auto& ref : tank->AllFishes)
            if (const engine::GameObject* f = ref.get())
                if (FishBehaviour* life = f->GetComponent<FishBehaviour>())
                    meals_.emplace_back(*life, life->LastTime);
}

// A fish whose reference no longer resolves is skipped, and one added after the banner came up has
// no record, so neither passes for a meal.
bool FeedSoon::SomeoneAte() const {
    for (const auto& [life, meal] : meals_)
        if (const FishBehaviour* b = life.get(); b && b->LastTime != meal) return true;
    return false;
}

void FeedSoon::Dismiss() {
    if (state_ == State::Waiting) return;  // nothing to dismiss yet; the visit may still need it
    state_ = State::Done;
    meals_.clear();
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
}
