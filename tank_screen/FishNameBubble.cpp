/*
 * Shows a bubble for one fish and keeps its text and position current while it is up. ShowFor
 * picks the fish and fills the name and age once; each Update then counts the time, hides the
 * bubble when it should go, or runs Refresh for the state line and Follow for the place. Follow
 * chooses between over and under the fish, and Hang rearranges the bubble's children to match. The
 * fish is held by reference, so its disappearance is noticed on the next Update.
 */
#include "tank_screen/FishNameBubble.h"

#include "core/ContentText.h"
#include "engine/texts.h"
#include <algorithm>
#include <cmath>

#include "aquarium/Fish.h"
#include "aquarium/FishBehaviour.h"
#include "aquarium/FishGrowth.h"
#include "aquarium/FishNames.h"
#include "tank_screen/FishNaming.h"
#include "aquarium/TankSummary.h"
#include "engine/runtime.h"
#include "tank_screen/FishTankManager.h"

FishNameBubble::Words::Words()
    : hungry(content::Text("care.json", "hungry")), veryHungry(content::Text("care.json", "veryHungry")) {}

// The order of the tests matters: death wins over hunger, and an infinite time is caught before it
// can reach TimeLeft. A very hungry fish with a finite time gets its word together with the time
// left, while an infinite time gives the word alone.
std::string FishNameBubble::StateLine(bool dead, bool hungry, float secondsToDeath, bool veryHungry,
                                      const Words& words) {
    if (dead) return content::Text("tank_screen.json", "bubbleDied");
    if (!hungry) return content::Text("tank_screen.json", "bubbleFed");
    if (veryHungry || std::isinf(secondsToDeath)) {
        // Kept alive by relaxed care; after it is turned off the time left shows again.
        const std::string& word = veryHungry ? words.veryHungry : words.hungry;
        std::string left = std::isinf(secondsToDeath) ? "" : TankSummary::TimeLeft(secondsToDeath);
        return left.empty() ? word
                            : engine::Fill(content::Text("tank_screen.json", "bubbleWordLeft"), {{"word", word}, {"left", left}});
    }
    // The same words as the tank list's care line.
    std::string left = TankSummary::TimeLeft(secondsToDeath);
    return left.empty() ? content::Text("tank_screen.json", "bubbleHungryNow")
                        : engine::Fill(content::Text("tank_screen.json", "bubbleHungryLeft"), {{"left", left}});
}

std::string FishNameBubble::StateLine(bool dead, bool hungry, float secondsToDeath) {
    return StateLine(dead, hungry, secondsToDeath, false, Words{});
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
    // Refresh has no fixed code of -3, so this forces the state line to be rebuilt even when the
    // new fish is in the same state as the last one.
    shownKey_ = -3;
    const auto* f = fish.GetComponent<::Fish>();
    const FishTankManager* m = manager_.get();
    std::string given = f && m ? FishNames::Read(runtime().prefs(), m->FishTankName, f->MyUniqueID) : "";
    if (engine::Text* t = NameText.get()) t->text = given.empty() ? fish.name : given;
    if (engine::Text* t = AgeText.get()) t->text = AgeLine(fish);
    if (engine::GameObject* b = NameBtn.get()) b->SetActive(f && !f->MyUniqueID.empty());
    if (engine::GameObject* b = Bubble.get()) b->SetActive(true);
    // Filled and placed right away, so the bubble does not spend a frame with the previous fish's
    // state and position.
    Refresh();
    Follow();
}

std::string FishNameBubble::AgeLine(const engine::GameObject& fish) const {
    const auto* f = fish.GetComponent<::Fish>();
    const FishTankManager* m = manager_.get();
    const bool named = f && m && !FishNames::Read(runtime().prefs(), m->FishTankName, f->MyUniqueID).empty();
    // The grown-up text stands unless the growth component can give an age. The cast drops any
    // fraction, so the count shows completed days.
    std::string age = GrownText;
    if (const auto* g = fish.GetComponent<FishGrowth>()) {
        const int64_t now = runtime().wallClock().NowTicks();
        if (auto days = g->AgeDays(now))
            age = g->Young(now) ? YoungText : std::to_string(static_cast<int>(*days)) + " " + DaysOldText;
    }
    return named ? fish.name + " \xC2\xB7 " + age : age;
}

void FishNameBubble::NameTapped() {
    // Taken before Hide, which clears fish_; the pointer is still needed afterwards to open the
    // naming panel.
    engine::GameObject* fish = fish_.get();
    if (!fish) return;
    auto* naming = runtime().FindObjectOfType<FishNaming>();
    Hide();
    if (naming) naming->Open(*fish);
}

bool FishNameBubble::PointerOnButton() const {
    const engine::GameObject* btn = NameBtn.get();
    if (!btn || !btn->activeInHierarchy()) return false;
    const engine::Graphic* hit = runtime().events().RaycastUI(runtime().input.pointer);
    // The topmost graphic under the pointer may be a child of the button, such as its label, so
    // the walk goes up through the parents.
    for (const engine::GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->transform().parent())
        if (o == btn) return true;
    return false;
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

// Reduces the fish's state to a key and rebuilds the text only when the key changes. For a hungry
// fish 27000 seconds gives 7 and 2700 seconds gives 100045, or 300045 when very hungry; under a
// minute gives 200000. The offsets keep hours and minutes from being mistaken for each other, and
// infinity has its own codes because it cannot be converted to an integer.
void FishNameBubble::Refresh() {
    engine::GameObject* fish = fish_.get();
    const FishBehaviour* life = fish ? fish->GetComponent<FishBehaviour>() : nullptr;
    bool dead = life && (life->WaitingForDeath || life->IsDead());
    // A fish whose life is switched off, or that has none, counts as not hungry and so gets the
    // fed line.
    bool hungry = life && life->enabled() && life->IsHungry();
    float left = life ? life->SecondsToDeath() : 0;
    bool very = hungry && life->IsVeryHungry();
    // The line changes with whole hours, whole minutes under an hour, and the state.
    long long key = dead ? -2 : !hungry ? -1 : std::isinf(left) ? (very ? -4 : -5) : very ? 300000 + static_cast<long long>(left / 60)
                  : left >= 3600 ? static_cast<long long>(left / 3600)
                                           : left >= 60 ? 100000 + static_cast<long long>(left / 60)
                                                        : 200000;
    if (key == shownKey_) return;
    shownKey_ = key;
    if (engine::Text* t = StateText.get()) t->text = StateLine(dead, hungry, left, very, words);
}

void FishNameBubble::Hang(bool under) {
    // The built positions must be read before anything is moved. Every later placement is worked
    // out from them, so repeated flips do not add up.
    if (!placesKept_) {
        auto y = [](const engine::Ref<engine::GameObject>& o) { return o ? o->transform().localPosition().y : 0.0f; };
        bodyY_ = y(Body), tipY_ = y(Tip);
        nameY_ = NameText ? NameText->transform().localPosition().y : 0;
        stateY_ = StateText ? StateText->transform().localPosition().y : 0;
        ageY_ = AgeText ? AgeText->transform().localPosition().y : 0;
        btnY_ = y(NameBtn);
        placesKept_ = true;
    }
    // under_ starts false, which matches the layout as built, so a first call for the upper place
    // moves nothing.
    if (under == under_) return;
    under_ = under;
    // Under the fish the body is mirrored below the tip; the name stays above the state line.
    auto put = [](engine::GameObject* o, float y) {
        if (!o) return;
        engine::Vec3 p = o->transform().localPosition();
        o->transform().SetLocalPosition({p.x, y, p.z});
    };
    // All but the tip move by the same amount, which keeps their order. With the body at -60 the
    // shift is 120: the body lands at 60 and a name at -75 lands at 45, still 15 above the body's
    // middle.
    const float shift = under ? -2 * bodyY_ : 0;
    put(Body.get(), bodyY_ + shift);
    put(Tip.get(), under ? -tipY_ : tipY_);
    if (NameText) put(&NameText->gameObject(), nameY_ + shift);
    if (StateText) put(&StateText->gameObject(), stateY_ + shift);
    if (AgeText) put(&AgeText->gameObject(), ageY_ + shift);
    put(NameBtn.get(), btnY_ + shift);
}

void FishNameBubble::Follow() {
    engine::GameObject* fish = fish_.get();
    engine::GameObject* bubble = Bubble.get();
    const FishTankManager* m = manager_.get();
    const engine::Camera* cam = m ? m->MyCam.get() : nullptr;
    if (!fish || !bubble || !cam) return;
    const engine::Vec2 shift = engine::ScreenShiftOf(*bubble);
    auto onScreen = [&](engine::Vec3 world) {
        engine::Vec3 s = cam->WorldToScreen(world);
        return engine::Vec2(s.x, s.y) - shift;
    };
    // The tip is measured from the hunger icon when the fish has one, otherwise from the fish's
    // own position.
    engine::Vec3 top = fish->transform().position();
    if (const auto* life = fish->GetComponent<FishBehaviour>())
        if (const engine::GameObject* icon = life->FeedIcon.get()) top = icon->transform().position();
    top.y += above;
    engine::Vec2 p = onScreen(top);

    // What must stay clear at the top: the bar, and the banner while it shows.
    const engine::Rect2 seen = engine::VisibleReferenceRect(*bubble);
    // Screen y grows downward here, so the larger value is the lower edge, and a visible banner
    // can only extend the reserved strip.
    float clear = seen.min.y + clearTop;
    if (const engine::GameObject* c = ClearOf.get(); c && c->activeInHierarchy())
        if (const auto* r = c->GetComponent<engine::UIRect>()) clear = std::max(clear, r->ScreenRect().max.y - shift.y);
    const float margin = 8;
    // With the strip ending at 130 and a body 80 high, a tip at 200 would put the body's top at
    // 120, so the bubble goes under; at 210 it just fits above.
    const bool under = p.y - bodySize.y < clear;
    Hang(under);
    if (under) {
        engine::Vec3 bottom = fish->transform().position();
        // Scaled with the fish, so the tip stays close to a small one: at scale 0.5 the default
        // distance is 0.225 units.
        bottom.y -= below * fish->transform().lossyScale().y;
        p = onScreen(bottom);
        p.y = std::clamp(p.y, seen.min.y + margin, seen.max.y - bodySize.y - margin);
    } else {
        p.y = std::clamp(p.y, seen.min.y + bodySize.y + margin, seen.max.y - margin);
    }
    // The default body keeps the tip 138 from each side, half its width plus the margin.
    // std::clamp needs its lower bound no higher than the upper, so the visible area must be at
    // least 276 wide.
    p.x = std::clamp(p.x, seen.min.x + bodySize.x * 0.5f + margin, seen.max.x - bodySize.x * 0.5f - margin);
    bubble->transform().SetLocalPosition({p.x, p.y, 0});
}
