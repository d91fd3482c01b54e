/*
 * Puts small swimming pictures of a tank's fish on its card. Start needs a TankList with a tank
 * name on the same object and an Area with a UIRect; otherwise no swimmers are made and Update
 * does nothing. It creates one image per chosen species, and Update moves them across the area.
 */
#include "home/CardFish.h"

#include <algorithm>
#include <cmath>

#include "core/SavedKeys.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "home/TankList.h"

std::vector<int> CardFish::SpeciesOf(const engine::Runtime& rt, const std::string& tank, size_t most) {
    const engine::Prefs& p = rt.prefs();
    // The stored count is limited to 0 to 500, so a damaged one cannot make the loop long.
    const int count = std::clamp(p.GetInt(Keys::FishCount(tank), 0), 0, 500);
    std::vector<int> all, out;
    for (int i = 0; i < count; ++i) all.push_back(p.GetInt(Keys::FishId(tank, i), -1));
    for (int id : all)
        if (id >= 0 && out.size() < most && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
    // Fish 3, 3 give 3, 3, while a single fish 3 stays alone because all.size() is 1.
    for (int id : all)  // one species only: two of it
        if (id >= 0 && out.size() < std::min(most, all.size()) && out.size() == 1) out.push_back(id);
    return out;
}

void CardFish::Start() {
    const TankList* entry = GetComponent<TankList>();
    const engine::GameObject* area = Area.get();
    if (!entry || !area || entry->TankName.empty()) return;
    const auto* rect = area->GetComponent<engine::UIRect>();
    if (!rect) return;
    width_ = rect->size.x;
    const engine::Vec3 centre = area->transform().localPosition();
    float y = centre.y - rect->size.y * 0.12f;
    float phase = 0;
    for (int id : SpeciesOf(runtime(), entry->TankName)) {
        if (id >= static_cast<int>(Pictures.size()) || !Pictures[static_cast<size_t>(id)]) continue;
        const engine::SpriteRef& pic = Pictures[static_cast<size_t>(id)];
        // A picture without a height gets a fixed aspect instead of a division by zero.
        const float aspect = pic->height > 0 ? pic->width / pic->height : 1.6f;
        engine::GameObject& o = runtime().CreateObject("CardFish", &gameObject());
        o.AddComponent<engine::UIRect>().size = {height * aspect, height};
        auto& img = o.AddComponent<engine::Image>();
        img.sprite = pic;
        img.raycastTarget = false;
        img.preserveAspect = true;
        swimmers_.push_back({o, y, phase});
        y += rect->size.y * 0.3f;
        phase += 0.45f;
    }
    Update();
}

void CardFish::Update() {
    if (swimmers_.empty()) return;
    const bool still = runtime().comfort().reducedMotion;
    // With reduced motion the fish are placed once and then left alone until the setting changes.
    if (still && rested_) return;
    rested_ = still;
    const double t = still ? seconds * 0.5 : runtime().time.time;
    const engine::GameObject* area = Area.get();
    if (!area) return;
    const engine::Vec3 centre = area->transform().localPosition();
    for (Swimmer& s : swimmers_) {
        engine::GameObject* o = s.obj.get();
        if (!o) continue;
        // The phase spreads the fish out: with 0 and 0.45 they rest at 0.3 and 0.66 of the way.
        const float u = still ? 0.3f + s.phase * 0.8f : static_cast<float>(std::fmod(t / seconds + s.phase, 1.0));
        const float x = centre.x + (u - 0.5f) * width_ * 0.8f;
        const float y = still ? s.y : s.y + 3 * std::sin(static_cast<float>(t) * 1.7f + s.phase * 6);
        o->transform().SetLocalPosition({x, y, 0});
        // The alpha is near 0 at both ends and full in the middle, which hides the jump when u
        // wraps from 1 to 0.
        if (auto* img = o->GetComponent<engine::Image>()) img->color.a = std::sin(u * 3.14159f);
    }
}
