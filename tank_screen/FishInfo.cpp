/*
 * Sizes a name label to its text and places it over a shop card, with a tip pointing at that card.
 * Showname sets the width that StandBeside reads back from Body, so a new name must be set before
 * the label is placed.
 */
#include "tank_screen/FishInfo.h"

#include <algorithm>

namespace {

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx): an accented letter
// stored in two bytes counts once.
int Characters(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// An object without a UIRect yields an empty rectangle at its position.
engine::Rect2 RectOf(const engine::GameObject& o) {
    auto* r = o.GetComponent<engine::UIRect>();
    engine::Vec3 p = o.transform().position();
    return r ? r->RectAt({p.x, p.y}, {o.transform().lossyScale().x, o.transform().lossyScale().y})
             : engine::Rect2{{p.x, p.y}, {p.x, p.y}};
}

void SetWidth(const engine::Ref<engine::GameObject>& o, float w) {
    if (engine::GameObject* g = o.get())
        if (auto* r = g->GetComponent<engine::UIRect>()) r->size.x = w;
}

}  // namespace

// Ten letters at size 28 give 10 * 28 * 0.62 + 40 = 213.6, then limited to the room in the panel.
float FishInfo::WidthFor(const std::string& name) const {
    const engine::Text* t = nameTxt.get();
    float size = t ? t->fontSize : 28;
    // A bold rounded face averages well under 0.62 of its size per letter.
    float w = static_cast<float>(Characters(name)) * size * 0.62f + 40;
    float most = 1e9f;
    if (const engine::GameObject* panel = Within.get()) {
        engine::Rect2 r = RectOf(*panel);
        most = std::min(r.max.x, engine::VisibleReferenceRect(gameObject()).max.x) - r.min.x - 2 * margin;
    }
    // The upper limit is raised to at least 160, since clamp needs its limits in order; in a very
    // narrow panel the label keeps 160.
    return std::clamp(w, 160.0f, std::max(160.0f, most));
}

void FishInfo::Showname(const std::string& name) {
    engine::Text* t = nameTxt.get();
    if (t) t->text = name;
    float w = WidthFor(name);
    SetWidth(Body, w);
    SetWidth(CloseArea, w);
    if (t)
        if (auto* r = t->GetComponent<engine::UIRect>()) r->size.x = w - 16;
}

void FishInfo::StandBeside(const engine::GameObject& card) {
    engine::Rect2 c = RectOf(card);
    float w = 160, h = 62;
    if (engine::GameObject* body = Body.get())
        if (auto* r = body->GetComponent<engine::UIRect>()) w = r->size.x, h = r->size.y;
    const float cardX = (c.min.x + c.max.x) / 2;
    float x = cardX;
    // Inside the panel, as far as the panel reaches on screen.
    if (const engine::GameObject* panel = Within.get()) {
        engine::Rect2 p = RectOf(*panel);
        float lo = p.min.x + margin + w / 2;
        float hi = std::min(p.max.x, engine::VisibleReferenceRect(gameObject()).max.x) - margin - w / 2;
        // When the label is wider than the room, lo exceeds hi and it is centred on the panel
        // instead.
        x = lo <= hi ? std::clamp(x, lo, hi) : (p.min.x + p.max.x) / 2;
    }
    // Just above the card, the tip touching its top edge.
    float y = c.min.y - h / 2 - 8;
    engine::Vec3 at = transform().position();
    transform().SetPosition({x, y, at.z});
    if (engine::GameObject* tip = Tip.get()) {
        engine::Vec3 lp = tip->transform().localPosition();
        // The tip shifts back towards the card but stops 24 short of the label's ends: at width
        // 160 it reaches 56 each way, so a label pushed 40 right puts the tip at -40.
        float reach = std::max(0.0f, w / 2 - 24);
        tip->transform().SetLocalPosition({std::clamp(cardX - x, -reach, reach), lp.y, lp.z});
    }
}
