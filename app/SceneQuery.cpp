/*
 * Answers questions about the running scene: where an object lies on screen, whether it can be
 * seen or touched, and which object a path means. Lookups split the path once, go through the
 * runtime's objects in order and return the first that passes. Visibility is judged from component
 * state first and then from the screen rectangle, the same one that the listing prints. No answer
 * is kept between calls, so each one holds for the scene as it stands at that moment.
 */
#include "app/SceneQuery.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/input.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace app {

using engine::GameObject;
using engine::Rect2;
using engine::Vec2;

namespace {

// The narrowest a turning sprite is drawn (as the painter does), so a fish seen edge-on keeps
// a rectangle to tap.

engine::Canvas* CanvasOf(const GameObject& obj) { return obj.GetComponentInParent<engine::Canvas>(); }

// Opacity of every enabled CanvasGroup on the object and above it.
float GroupAlpha(const GameObject& obj) {
    // The clamped opacities multiply up to the root: two groups at 0.5 give 0.25, and a single
    // enabled group at 0 makes the whole product 0. Without a group the result is 1.
    float a = 1;
    for (const GameObject* o = &obj; o; o = o->transform().parent())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const engine::CanvasGroup*>(c.get()); g && g->enabled() && !g->IsDestroying())
                a *= std::clamp(g->alpha, 0.0f, 1.0f);
    return a;
}

// One enabled group with blocksRaycasts off, on the object or above it, is enough for false. With
// no group at all the answer is true.
bool GroupsBlockTouches(const GameObject& obj) {
    for (const GameObject* o = &obj; o; o = o->transform().parent())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<const engine::CanvasGroup*>(c.get()); g && g->enabled() && !g->blocksRaycasts)
                return false;
    return true;
}

// Does not look at the visible flag or the colour's alpha; IsVisible tests those itself.
engine::SpriteRenderer* DrawnSprite(const GameObject& obj) {
    auto* sr = obj.GetComponent<engine::SpriteRenderer>();
    return (sr && sr->enabled() && sr->sprite) ? sr : nullptr;
}

// Rectangles that only share an edge do not overlap: x 0..10 against 10..20 gives 10..10, hence
// nullopt.
std::optional<Rect2> Intersect(const Rect2& a, const Rect2& b) {
    Rect2 r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    if (r.max.x <= r.min.x || r.max.y <= r.min.y) return std::nullopt;
    return r;
}

// The sprite's rectangle as the painter places it: the pivot at the projected position, the
// width narrowed by the facing, turned about the pivot.
std::optional<Rect2> SpriteRect(const engine::SpriteRenderer& sr, const engine::Camera& cam) {
    const auto pl = engine::SpritePlacement::Of(sr, cam);
    // Written as !(w > 0) so that a NaN size is refused as well as zero and negative ones.
    if (!(pl.w > 0) || !(pl.h > 0)) return std::nullopt;
    const Vec2 at = pl.at;
    const float w = pl.w, h = pl.h, px = pl.pivot.x, py = pl.pivot.y;
    double rad = static_cast<double>(pl.angle) * engine::kDeg2Rad;
    float c = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
    // Starts inside out, so that the first corner sets both min and max.
    Rect2 r{Vec2(INFINITY), Vec2(-INFINITY)};
    // Offsets from the pivot, so that turning them leaves the pivot in place: with w 100 and px 30
    // they run from -30 to 70 across.
    const Vec2 corners[4] = {{-px, -py}, {w - px, -py}, {-px, h - py}, {w - px, h - py}};
    for (Vec2 d : corners) {
        Vec2 p(at.x + d.x * c - d.y * sn, at.y + d.x * sn + d.y * c);
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    // An upright box around the turned corners: a 100 x 50 sprite turned by 90 degrees gives 50 x
    // 100.
    return r;
}

std::string Demangle(const std::type_info& t) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with std::free and
    // not delete. When it fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string s = (status == 0 && d) ? d.get() : t.name();
    if (s.rfind("engine::", 0) == 0) s.erase(0, 8);
    return s;
}

// At most one decimal: 12.5 stays 12.5, while 12.04 becomes 12.0 and then 12.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    // A tiny negative such as -0.04 has become -0 by now.
    if (s == "-0") s = "0";
    return s;
}

}  // namespace

std::optional<Rect2> OnScreen(const Rect2& r, engine::Vec2 screen) { return Intersect(r, Rect2{{0, 0}, screen}); }

std::optional<Rect2> ScreenRectOf(engine::Runtime& rt, GameObject& obj) {
    if (auto* ui = obj.GetComponent<engine::UIRect>(); ui && CanvasOf(obj)) {
        Rect2 r = ui->ScreenRect();
        // Inside a scroll view only the part within the view is drawn.
        for (GameObject* p = obj.transform().parent(); p; p = p->transform().parent()) {
            // Each enabled scroll view further up cuts what the inner ones left, so nested views
            // narrow the rectangle step by step.
            auto* scroll = p->GetComponent<engine::ScrollRect>();
            auto* view = p->GetComponent<engine::UIRect>();
            if (!scroll || !scroll->enabled() || !view) continue;
            auto cut = Intersect(r, view->ScreenRect());
            // Must not be nullopt: IsVisible takes that as an object without a place and would
            // count it as visible.
            if (!cut) return Rect2{r.min, r.min};  // scrolled out of the view: nothing shows
            r = *cut;
        }
        return r;
    }
    if (auto* sr = DrawnSprite(obj)) {
        if (engine::Camera* cam = rt.mainCamera()) return SpriteRect(*sr, *cam);
    }
    return std::nullopt;
}

bool IsVisible(engine::Runtime& rt, GameObject& obj) {
    if (obj.IsDestroying() || !obj.activeInHierarchy()) return false;
    // An object with a UIRect is judged by its canvas and groups, and its sprite is then not
    // looked at.
    if (obj.GetComponent<engine::UIRect>()) {
        if (engine::Canvas* canvas = CanvasOf(obj)) {
            if (!canvas->isActiveAndEnabled() || GroupAlpha(obj) <= 0) return false;
        }
    } else if (auto* sr = obj.GetComponent<engine::SpriteRenderer>()) {
        if (!sr->enabled() || !sr->visible || !sr->sprite || sr->color.a <= 0) return false;
    }
    auto r = ScreenRectOf(rt, obj);
    // A scrolled-out element has a rectangle without area, which OnScreen turns down, so it counts
    // as hidden.
    return !r || OnScreen(*r, rt.input.screen).has_value();
}

// One component that takes touches is enough. Controls must be interactable and also pass the
// group test; an enabled collider answers at once, without it.
bool IsInteractable(GameObject& obj) {
    if (!obj.activeInHierarchy()) return false;
    for (const auto& cp : obj.components()) {
        engine::Component* c = cp.get();
        if (c->IsDestroying() || !c->enabled()) continue;
        bool ok = false;
        if (auto* b = dynamic_cast<engine::Button*>(c)) ok = b->IsInteractable();
        else if (auto* s = dynamic_cast<engine::Slider*>(c)) ok = s->IsInteractable();
        else if (auto* f = dynamic_cast<engine::InputField*>(c)) ok = f->IsInteractable();
        else if (dynamic_cast<engine::ScrollRect*>(c)) ok = engine::GroupsInteractable(obj);
        else if (dynamic_cast<engine::Collider*>(c) || dynamic_cast<engine::Collider2D*>(c)) return true;
        if (ok && GroupsBlockTouches(obj)) return true;
    }
    return false;
}

std::string KindOf(GameObject& obj) {
    std::string kind = obj.GetComponent<engine::UIRect>() && CanvasOf(obj) ? "ui"
                       : DrawnSprite(obj)                                 ? "sprite"
                                                                          : "object";
    for (const auto& c : obj.components()) {
        if (c->IsDestroying() || dynamic_cast<engine::UIRect*>(c.get())) continue;
        kind += ' ';
        kind += Demangle(typeid(*c));
    }
    return kind;
}

namespace {

// Gives at least one part: "a//b" yields a, an empty name and b.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = path.find('/', from)) != std::string::npos; from = at + 1) parts.push_back(path.substr(from, at - from));
    parts.push_back(path.substr(from));
    return parts;
}

// The last name is the object's; the others are found in order going up its ancestors (the
// nearest ancestor with a name is as good as any further one).
bool Matches(const GameObject& obj, const std::vector<std::string>& parts) {
    if (parts.empty() || obj.name != parts.back()) return false;
    const GameObject* at = obj.transform().parent();
    // Ancestors that do not match are passed over, so A/B finds B under X under A. The i-- > 0
    // form visits index 0 without wrapping the unsigned counter.
    for (size_t i = parts.size() - 1; i-- > 0;) {
        while (at && at->name != parts[i]) at = at->transform().parent();
        if (!at) return false;
        // Steps past the ancestor just used, so that A/A/B needs two ancestors named A.
        at = at->transform().parent();
    }
    return true;
}

bool Live(const GameObject& o) { return !o.IsDestroying(); }

}  // namespace

bool MatchesPath(const GameObject& obj, const std::string& path) { return Matches(obj, SplitPath(path)); }

std::string PathOf(engine::Runtime& rt, const GameObject& obj) {
    const std::vector<GameObject*> all = rt.AllObjects();
    std::vector<std::string> parts{obj.name};
    // Puts one more ancestor's name in front until no other live object matches. At the root it
    // stops even if the path is still shared, which also keeps the loop from stepping through a
    // null parent.
    for (const GameObject* up = obj.transform().parent();; up = up->transform().parent()) {
        bool unique = true;
        for (const GameObject* o : all)
            if (o != &obj && Live(*o) && Matches(*o, parts)) unique = false;
        if (unique || !up) break;
        parts.insert(parts.begin(), up->name);
    }
    std::string path;
    for (const auto& p : parts) path += (path.empty() ? "" : "/") + p;
    return path;
}

GameObject* FindVisible(engine::Runtime& rt, const std::string& path) {
    const auto parts = SplitPath(path);
    for (GameObject* o : rt.AllObjects())
        if (Matches(*o, parts) && IsVisible(rt, *o)) return o;
    return nullptr;
}

// Does not ask whether the object shows, so a transparent or off-screen one is found too.
GameObject* FindNamed(engine::Runtime& rt, const std::string& path, bool activeOnly) {
    const auto parts = SplitPath(path);
    for (GameObject* o : rt.AllObjects())
        if (Matches(*o, parts) && Live(*o) && (!activeOnly || o->activeInHierarchy())) return o;
    return nullptr;
}

void DumpObjects(engine::Runtime& rt, std::ostream& out) {
    out << "# objects of scene " << rt.sceneName() << " at frame " << rt.time.frameCount
        << ": name, kind, x y w h, interactable\n";
    const std::vector<GameObject*> all = rt.AllObjects();
    // Hidden objects are counted as well, so a visible object that shares its name with a hidden
    // one is listed by path.
    std::unordered_map<std::string, int> named;
    for (const GameObject* o : all)
        if (Live(*o)) ++named[o->name];
    for (GameObject* o : all) {
        if (!IsVisible(rt, *o)) continue;
        out << (named[o->name] > 1 ? PathOf(rt, *o) : o->name) << '\t' << KindOf(*o) << '\t';
        if (auto r = ScreenRectOf(rt, *o))
            out << Num(r->min.x) << ' ' << Num(r->min.y) << ' ' << Num(r->max.x - r->min.x) << ' '
                << Num(r->max.y - r->min.y);
        else
            out << '-';
        out << '\t' << (IsInteractable(*o) ? "yes" : "no") << '\n';
    }
    out.flush();
}

}  // namespace app
