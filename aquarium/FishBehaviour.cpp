#include "aquarium/FishBehaviour.h"

#include <glm/gtx/norm.hpp>

#include "aquarium/Fish.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/FishBellyUp.h"
#include "aquarium/FishTank.h"
#include "aquarium/Floating.h"
#include "core/SavedClock.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/runtime.h"

namespace {

constexpr float kReach = 5;  // world units within which a hungry fish sees food
constexpr float kEatSpeed = 4;

// A saved moment, or nothing when the text counts as missing: one character or less, or not a
// plain decimal number.
std::optional<uint64_t> SavedMoment(const std::string& text) {
    if (text.size() <= 1) return std::nullopt;
    return engine::TickStamp::Parse(text);
}

}  // namespace

float FishBehaviour::RemainingSeconds(float delayMs, uint64_t saved, int64_t nowTicks) {
    // A clock that reads earlier than the saved moment has not moved on since it was saved.
    int64_t elapsed = std::max<int64_t>(0, engine::TickStamp::ElapsedMs(saved, nowTicks));
    return (delayMs - static_cast<float>(elapsed)) / 1000.0f;
}

void FishBehaviour::Awake() {
    fish = GetComponent<Fish>();
}

void FishBehaviour::Start() {
    std::string tank;
    if (Fish* f = fish.get(); f && f->fishTank) tank = f->fishTank->FishTankName;
    const std::string uid = fish ? fish->MyUniqueID : std::string();
    FoodID = Keys::FoodTime(tank, uid);
    FoodDeathID = Keys::FoodTimeDeath(tank, uid);
    timersStarted_ = true;
    const engine::Prefs& p = runtime().prefs();
    auto meal = SavedMoment(p.GetString(FoodID, ""));
    if (!meal) {
        FinishedEating();  // no saved meal: the fish counts as just fed
        return;
    }
    LastTime = *meal;
    // Both moments are always written together; a death moment that cannot be read counts
    // from the meal.
    LastTime2 = SavedMoment(p.GetString(FoodDeathID, "")).value_or(LastTime);
}

bool FishBehaviour::IsHungry() const {
    if (!timersStarted_) return false;
    return RemainingSeconds(msToWait, LastTime, runtime().wallClock().NowTicks()) < 0;
}

const RelaxedCare::Rule& FishBehaviour::Care() const {
    const engine::Runtime& rt = runtime();
    if (careFrame_ == rt.time.frameCount || !rt.HasPrefs()) return care_;
    // The off moment changes only when relaxed care is turned off, so only the switch is read
    // every frame (no text to parse).
    const bool on = rt.prefs().GetInt(Keys::kRelaxedCare, 0) != 0;
    if (careFrame_ < 0 || on != care_.on) care_ = RelaxedCare::Read(rt.prefs());
    careFrame_ = rt.time.frameCount;
    return care_;
}

float FishBehaviour::OwnSecondsToDeath() const {
    if (!timersStarted_) return msToWait2 / 1000.0f;
    return RemainingSeconds(msToWait2, LastTime2, runtime().wallClock().NowTicks());
}

bool FishBehaviour::IsDead() const { return timersStarted_ && SecondsToDeath() < 0; }

bool FishBehaviour::IsVeryHungry() const {
    if (!timersStarted_) return false;
    return Care().Spares(OwnSecondsToDeath(), runtime().wallClock().NowTicks());
}

float FishBehaviour::SecondsToDeath() const {
    const float own = OwnSecondsToDeath();
    if (!timersStarted_) return own;
    return Care().SecondsToDeath(own, runtime().wallClock().NowTicks());
}

void FishBehaviour::ShowFull() {
    const double t = runtime().time.unscaledTime;
    if (!enabled() || WaitingForDeath || t - fullSince_ < 1.0) return;
    fullSince_ = t;
    ++fullShown_;
    if (engine::GameObject* sign = FullSign.get()) sign->SetActive(true);
}

void FishBehaviour::Update() {
    if (engine::GameObject* sign = FullSign.get(); sign && sign->activeSelf() &&
                                                    runtime().time.unscaledTime - fullSince_ >= fullSeconds)
        sign->SetActive(false);
    if (WaitingForDeath) return;
    const bool very = IsVeryHungry();
    if (very != veryHungryShown_) ShowVeryHungry(very);
    if (IsDead()) {
        engine::Log::Line("Dead");
        GiveHimDeath();
        WaitingForDeath = true;
        return;
    }
    if (IsHungry()) {
        SearchForFood();
        if (engine::GameObject* icon = FeedIcon.get()) icon->SetActive(true);
    } else if (Fish* f = fish.get()) {
        f->OnEatMode = false;
    }
}

void FishBehaviour::SearchForFood() {
    Fish* f = fish.get();
    if (!f) return;
    FishTank* tank = f->fishTank.get();
    std::vector<Floating*> own;
    if (!tank) own = runtime().FindObjectsOfType<Floating>();
    const std::vector<Floating*>& pieces = tank ? tank->FloatingThisFrame() : own;
    if (pieces.empty()) {
        f->OnEatMode = false;
        return;
    }
    engine::Vec3 me = transform().position();
    // No choice of the nearest: of the pieces in reach, the last one listed wins.
    for (Floating* piece : pieces) {
        if (piece->IsDestroying()) continue;
        engine::Vec3 at = piece->transform().position();
        if (glm::length2(at - me) < kReach * kReach) {
            f->Speed = kEatSpeed;
            f->FoodDestination = at;
            f->OnEatMode = true;
        }
    }
}

void FishBehaviour::FinishedEating() {
    if (engine::GameObject* icon = FeedIcon.get()) icon->SetActive(false);
    auto& rt = runtime();
    engine::Prefs& p = rt.prefs();
    engine::Prefs::Batch batch(p);
    const int64_t now = SavedClock::Now(p, rt.wallClock());
    LastTime = static_cast<uint64_t>(now);
    LastTime2 = static_cast<uint64_t>(now);
    p.SetString(FoodID, engine::TickStamp::ToText(now));
    p.SetString(FoodDeathID, engine::TickStamp::ToText(now));
    batch.Commit();
}

void FishBehaviour::ShowVeryHungry(bool very) {
    veryHungryShown_ = very;
    if (Fish* f = fish.get()) f->pace = very ? 0.5f : 1.0f;
    auto* look = gameObject().GetComponent<FishAnimation>();
    engine::SpriteRenderer* body = look ? look->Body.get() : nullptr;
    engine::SpriteRenderer* tail = look ? look->Tail.get() : nullptr;
    // Pale: the colours washed towards the water, a little see-through.
    auto paled = [](engine::Color c) { return engine::Color{c.r * 0.82f, c.g * 0.88f, c.b * 0.9f, c.a * 0.62f}; };
    if (very) {
        if (body) bodyColor_ = body->color, body->color = paled(bodyColor_);
        if (tail) tailColor_ = tail->color, tail->color = paled(tailColor_);
    } else {
        if (body) body->color = bodyColor_;
        if (tail) tail->color = tailColor_;
    }
}

void FishBehaviour::GiveHimDeath() {
    engine::GameObject& root = gameObject();
    engine::BoxCollider* box = nullptr;
    for (engine::GameObject* child : root.transform().children())
        if ((box = child->GetComponent<engine::BoxCollider>())) break;
    if (!box) return;
    box->isTrigger = false;
    if (auto* rb = root.GetComponent<engine::Rigidbody>()) {
        rb->useGravity = true;
        rb->mass = 10;
    }
    if (Fish* f = fish.get()) f->SetEnabled(false);
    if (auto* look = root.GetComponent<FishAnimation>()) {
        look->SetEnabled(false);
        // The body rolls belly-up from the pose it died in.
        if (!root.GetComponent<FishBellyUp>()) {
            engine::Ref<engine::SpriteRenderer> body = look->Body, tail = look->Tail;
            root.AddComponentWith<FishBellyUp>([&](FishBellyUp& roll) {
                roll.Body = body;
                roll.Tail = tail;
            });
        }
    }
    // The icon would otherwise hang in the water where the fish died.
    if (engine::GameObject* icon = FeedIcon.get()) icon->SetActive(false);
}
