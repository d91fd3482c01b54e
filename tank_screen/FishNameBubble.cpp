#include "tank_screen/FishNameBubble.h"

#include <algorithm>

#include "aquarium/FishBehaviour.h"
#include "engine/runtime.h"
#include "home/TankCare.h"
#include "tank_screen/FishTankManager.h"

std::string FishNameBubble::StateLine(bool dead, bool hungry, float secondsToDeath) {
    if (dead) return "Died";
    if (!hungry) return "Fed";
    // The same words as the tank list's care line.
    std::string left = TankCare::TimeLeft(secondsToDeath);
    return left.empty() ? "Hungry \xE2\x80\x94 feed now" : "Hungry \xE2\x80\x94 " + left + " left";
}

void FishNameBubble::Start() {
    manager_ = runtime().FindObjectOfType<FishTankManager>();
    if (engine::GameObject* b = Bubble.get()) b->SetActive(false);
}

bool FishNameBubble::Showing() const {
    const engine::GameObject* b = Bubble.get();
    return b && b->activeSelf();
}

void FishNameBubble::ShowFor(engine::GameObject& fish) {
    fish_ = fish;
    age_ = 0;
    shownKey_ = -3;
    if (engine::Text* t = NameText.get()) t->text = fish.name;
    if (engine::GameObject* b = Bubble.get()) b->SetActive(true);
    Refresh();
    Follow();
}

void FishNameBubble::Hide() {
    fish_.reset();
    if (engine::GameObject* b = Bubble.get()) b->SetActive(false);
}

void FishNameBubble::Update() {
    if (!Showing()) return;
    age_ += runtime().time.deltaTime;
    const FishTankManager* m = manager_.get();
    // Gone with its fish, with its time, and under a panel that opens.
    if (!fish_ || age_ >= seconds || (m && m->PanelMode)) {
        Hide();
        return;
    }
    Refresh();
    Follow();
}

void FishNameBubble::Refresh() {
    engine::GameObject* fish = fish_.get();
    const FishBehaviour* life = fish ? fish->GetComponent<FishBehaviour>() : nullptr;
    bool dead = life && (life->WaitingForDeath || life->IsDead());
    bool hungry = life && life->enabled() && life->IsHungry();
    float left = life ? life->SecondsToDeath() : 0;
    // The line changes with whole hours, whole minutes under an hour, and the state.
    long long key = dead ? -2 : !hungry ? -1 : left >= 3600 ? static_cast<long long>(left / 3600)
                                           : left >= 60 ? 100000 + static_cast<long long>(left / 60)
                                                        : 200000;
    if (key == shownKey_) return;
    shownKey_ = key;
    if (engine::Text* t = StateText.get()) t->text = StateLine(dead, hungry, left);
}

void FishNameBubble::Follow() {
    engine::GameObject* fish = fish_.get();
    engine::GameObject* bubble = Bubble.get();
    const FishTankManager* m = manager_.get();
    const engine::Camera* cam = m ? m->MyCam.get() : nullptr;
    if (!fish || !bubble || !cam) return;
    engine::Vec3 at = fish->transform().position();
    if (const auto* life = fish->GetComponent<FishBehaviour>())
        if (const engine::GameObject* icon = life->FeedIcon.get()) at = icon->transform().position();
    at.y += above;
    engine::Vec3 s = cam->WorldToScreen(at);
    engine::Vec2 p = engine::Vec2(s.x, s.y) - engine::ScreenShiftOf(*bubble);
    // The body stays on the screen; the tip then points up or sideways at the fish.
    const engine::Rect2 seen = engine::VisibleReferenceRect(*bubble);
    const float margin = 8;
    p.x = std::clamp(p.x, seen.min.x + bodySize.x * 0.5f + margin, seen.max.x - bodySize.x * 0.5f - margin);
    p.y = std::clamp(p.y, seen.min.y + bodySize.y + margin, seen.max.y - margin);
    bubble->transform().SetLocalPosition({p.x, p.y, 0});
}
