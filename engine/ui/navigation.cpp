// Playing without a pointer: a keyboard or a game controller moves a ring between the controls
// that a touch could reach now, presses the one it is on, and on screens that ask for it
// (PadPointer) moves a pointer that presses, drags and scratches as a finger does.
//
// A control counts when it is shown, interactable, and the top-most thing under its middle is
// itself or a part of it: a control behind a panel's blocking background, or scrolled out of its
// view, is passed over, so the ring only ever goes where a finger could.
#include <algorithm>
#include <cmath>

#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"

namespace engine {

namespace {

constexpr float kRowSlack = 24;        // middles this close in height share a row
constexpr float kStickDeadZone = 0.2f;  // of the pad's move, below which nothing moves

bool Shown(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->transform().parent())
        if (!p->activeSelf() || p->IsDestroying()) return false;
    return true;
}

bool Within(const GameObject* child, const GameObject& ancestor) {
    for (; child; child = child->transform().parent())
        if (child == &ancestor) return true;
    return false;
}

// The control a component is, when it is one the ring can stand on and press.
bool Focusable(Component& c) {
    if (c.IsDestroying() || !c.enabled()) return false;
    if (auto* b = dynamic_cast<Button*>(&c)) return b->IsInteractable();
    if (auto* s = dynamic_cast<Slider*>(&c)) return s->IsInteractable();
    if (auto* f = dynamic_cast<InputField*>(&c)) return f->IsInteractable();
    return false;
}

Vec2 Middle(const Rect2& r) { return (r.min + r.max) * 0.5f; }

}  // namespace

bool EventSystem::Reachable(Component& c, Rect2& rect) const {
    GameObject& o = c.gameObject();
    const UIRect* ur = o.GetComponent<UIRect>();
    if (!ur || !Shown(o) || !Focusable(c)) return false;
    rect = ur->ScreenRect();
    const Vec2 mid = Middle(rect);
    // A panel waiting above the screen for its turn is not in reach.
    if (mid.x < 0 || mid.y < 0 || mid.x > rt_.input.screen.x || mid.y > rt_.input.screen.y) return false;
    // Its middle, or else another part of it (a card whose picture lies over its middle).
    const Vec2 size = rect.max - rect.min;
    for (Vec2 at : {Vec2(0.5f, 0.5f), Vec2(0.5f, 0.8f), Vec2(0.5f, 0.2f), Vec2(0.2f, 0.5f), Vec2(0.8f, 0.5f)}) {
        Graphic* hit = RaycastUI(rect.min + size * at);
        if (hit && Within(&hit->gameObject(), o)) return true;
    }
    return false;
}

std::vector<Component*> EventSystem::Focusables() const {
    struct Found {
        Component* c;
        Vec2 mid;
    };
    std::vector<Found> found;
    SortedCanvases();
    const std::vector<Canvas*> canvases = sorted_;
    std::vector<GameObject*> stack;
    for (Canvas* canvas : canvases) {
        stack.assign(1, &canvas->gameObject());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf() || o->IsDestroying()) continue;
            for (const auto& cp : o->components()) {
                Rect2 r;
                if (Reachable(*cp, r)) {
                    found.push_back({cp.get(), Middle(r)});
                    break;
                }
            }
            const auto& kids = o->transform().children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
    }
    // Reading order: rows from the top, each from the left.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.mid.y < b.mid.y; });
    for (size_t start = 0; start < found.size();) {
        size_t end = start + 1;
        while (end < found.size() && found[end].mid.y - found[start].mid.y <= kRowSlack) ++end;
        std::stable_sort(found.begin() + static_cast<long>(start), found.begin() + static_cast<long>(end),
                         [](const Found& a, const Found& b) { return a.mid.x < b.mid.x; });
        start = end;
    }
    std::vector<Component*> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(f.c);
    return out;
}

Component* EventSystem::focused() const {
    Component* c = focus_.get();
    Rect2 r;
    return c && Reachable(*c, r) ? c : nullptr;
}

bool EventSystem::FocusRing(Rect2& rect) const {
    Component* c = ringShown_ ? focus_.get() : nullptr;
    return c && Reachable(*c, rect);
}

void EventSystem::SetFocus(Component* c) {
    focus_ = Ref<Component>(c);
    ringShown_ = c != nullptr;
}

namespace {

// The nearest control in a direction: ahead along it, and closer across it counts twice.
Component* Toward(const std::vector<Component*>& list, Component* from, Vec2 dir) {
    const UIRect* fr = from->GetComponent<UIRect>();
    if (!fr) return nullptr;
    const Vec2 a = Middle(fr->ScreenRect());
    Component* best = nullptr;
    float bestScore = 0;
    for (Component* c : list) {
        if (c == from) continue;
        const Vec2 d = Middle(c->GetComponent<UIRect>()->ScreenRect()) - a;
        const float ahead = d.x * dir.x + d.y * dir.y;
        if (ahead <= 1) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = ahead + 2 * across;
        if (!best || score < bestScore) best = c, bestScore = score;
    }
    return best;
}

Component* NearestTo(const std::vector<Component*>& list, Vec2 p) {
    Component* best = nullptr;
    float bestDistance = 0;
    for (Component* c : list) {
        const float d = glm::length(Middle(c->GetComponent<UIRect>()->ScreenRect()) - p);
        if (!best || d < bestDistance) best = c, bestDistance = d;
    }
    return best;
}

}  // namespace

void EventSystem::Navigate() {
    Input& in = rt_.input;
    const Input::Pad& pad = in.pad;
    PadPointer* pointer = rt_.FindObjectOfType<PadPointer>();
    if (pointer && !pointer->isActiveAndEnabled()) pointer = nullptr;

    // A real touch or click puts the ring and the pad's pointer away.
    if (in.pointerDown && !padPressing_) ringShown_ = pointerShown_ = false;

    // A focused text field keeps the arrows and Enter for its caret and its end; Tab leaves it,
    // and so does a controller, whose D-pad and A have no caret to move.
    InputField* field = focused_.get();
    const bool typing = field && field->focused() && field->isActiveAndEnabled();
    if (typing && !pad.next && !pad.previous && !pad.controller) return;

    // On a screen with a pad pointer, the arrow keys and the stick move it.
    if (pointer) MovePadPointer(*pointer);

    Vec2 dir{0, 0};
    if (!(pointer && pad.arrows)) {
        if (pad.left) dir = {-1, 0};
        if (pad.right) dir = {1, 0};
        if (pad.up) dir = {0, -1};
        if (pad.down) dir = {0, 1};
    }
    const bool step = dir.x != 0 || dir.y != 0 || pad.next || pad.previous;
    Component* current = focused();

    // A slider the ring is on takes left and right as its value.
    if (current && ringShown_ && dir.y == 0 && dir.x != 0)
        if (auto* s = dynamic_cast<Slider*>(current)) {
            s->SetValue(s->value() + dir.x * (s->maxValue - s->minValue) / 10);
            return;
        }

    // Without a pad pointer to press, a press first shows the ring.
    const bool showRing = step || (pad.press && !pointer && !ringShown_);
    if (showRing) {
        if (typing) field->Blur();
        std::vector<Component*> list = Focusables();
        if (list.empty()) return;
        if (!current || !ringShown_) {
            // The first step shows the ring where it was, or on what the screen is about: the
            // control nearest its middle (a list's entry, a panel's first choice).
            SetFocus(current ? current : NearestTo(list, in.screen * 0.5f));
            return;
        }
        Component* next = nullptr;
        if (pad.next || pad.previous) {
            auto it = std::find(list.begin(), list.end(), current);
            long i = it == list.end() ? 0 : it - list.begin();
            const long n = static_cast<long>(list.size());
            i = pad.next ? (i + 1) % n : (i + n - 1) % n;
            next = list[static_cast<size_t>(i)];
        } else {
            next = Toward(list, current, dir);
        }
        if (next) SetFocus(next);
        return;
    }

    // A ring left on a control that went (its panel closed, another covered it) moves to what is
    // there now, so the ring never stands on nothing.
    if (ringShown_ && !current) {
        std::vector<Component*> list = Focusables();
        // (Nothing in reach, as while a panel slides in: the ring waits for it.)
        if (!list.empty()) SetFocus(NearestTo(list, in.screen * 0.5f));
        current = focused();
    }

    if (pad.press && ringShown_ && current) {
        if (auto* b = dynamic_cast<Button*>(current)) {
            b->Click();
        } else if (auto* f = dynamic_cast<InputField*>(current)) {
            f->Focus();
        }
        padConsumedPress_ = true;
    }
}

void EventSystem::MovePadPointer(PadPointer& pointer) {
    Input& in = rt_.input;
    const Input::Pad& pad = in.pad;
    Vec2 move = pad.move;
    if (std::abs(move.x) < kStickDeadZone) move.x = 0;
    if (std::abs(move.y) < kStickDeadZone) move.y = 0;
    // The pointer comes out in the middle of the screen, wherever the mouse was left.
    if (!pointerShown_ && (move.x != 0 || move.y != 0 || (pad.held && !padConsumedPress_ && !ringShown_)))
        in.Move(in.screen * 0.5f);
    if (move.x != 0 || move.y != 0) {
        const float dt = std::min(rt_.time.unscaledDeltaTime, 0.1f);
        Vec2 p = in.pointer + move * pointer.speed * dt;
        p = glm::clamp(p, Vec2(0, 0), in.screen);
        in.Move(p);
        pointerShown_ = true;
        ringShown_ = false;  // the pointer is what presses now
    }
    // Held down, the pad presses where its pointer is, as a finger held on the glass.
    if (pad.held && !padPressing_ && !padConsumedPress_ && !ringShown_ && !in.pointerHeld) {
        padPressing_ = true;
        pointerShown_ = true;
        in.Press(in.pointer);
    } else if (!pad.held && padPressing_) {
        padPressing_ = false;
        in.Release();
    }
    if (!pad.held) padConsumedPress_ = false;
}

bool EventSystem::PadPointerAt(Vec2& at) const {
    PadPointer* pointer = rt_.FindObjectOfType<PadPointer>();
    if (!pointerShown_ || !pointer || !pointer->isActiveAndEnabled()) return false;
    at = rt_.input.pointer;
    return true;
}

}  // namespace engine
