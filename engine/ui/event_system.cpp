// Pointer routing for the UI. The UI is drawn canvas by canvas (sortingOrder, then creation
// order), each canvas depth first in child order, so later siblings lie on top. A ray cast walks
// the same order backwards and stops at the first element that catches the pointer.
//
// The walk carries each object's world position, rotation and scale down the tree (the same
// arithmetic as Transform), so a frame's walk is linear in the number of UI objects.
#include <algorithm>

#include "engine/ui.h"
#include "engine/ui/scratch_off.h"
#include "engine/ui/ui_kind.h"

namespace engine {

struct EventSystem::Node {
    Vec3 pos{0};
    Vec2 shift{0};  // how far the screen anchor in force moves reference places
    Quat rot{1, 0, 0, 0};
    Vec3 scale{1};
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect2 clip;
    // The node's own object's UIRect and scratch-off surface (not handed down to children).
    const UIRect* rect = nullptr;
    const ScratchOff* scratch = nullptr;
};

namespace {

// What one object holds that matters to the walk.
struct ObjectUi {
    const UIRect* rect = nullptr;
    const ScreenAnchor* anchor = nullptr;
    const ScratchOff* scratch = nullptr;
    bool scroll = false;
    float alpha = 1;
    bool blocks = true;
};

using ui_detail::Kind;
using ui_detail::KindOf;

// The static_cast rests on KindOf answering Kind::Graphic only for classes derived from Graphic.
Graphic* AsGraphic(Component& c) { return KindOf(c) == Kind::Graphic ? static_cast<Graphic*>(&c) : nullptr; }

ObjectUi Inspect(const GameObject& o) {
    ObjectUi u;
    for (const auto& cp : o.components()) {
        const Component& c = *cp;
        switch (KindOf(c)) {
            case Kind::Rect:
                if (!u.rect && !c.IsDestroying()) u.rect = static_cast<const UIRect*>(&c);
                break;
            case Kind::Group: {
                auto& g = static_cast<const CanvasGroup&>(c);
                if (!g.enabled() || g.IsDestroying()) break;
                u.alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
                u.blocks = u.blocks && g.blocksRaycasts;
                break;
            }
            case Kind::Scroll:
                if (c.enabled() && !c.IsDestroying()) u.scroll = true;
                break;
            case Kind::Anchor:
                if (!u.anchor && c.enabled() && !c.IsDestroying()) u.anchor = static_cast<const ScreenAnchor*>(&c);
                break;
            case Kind::Scratch:
                if (!u.scratch && !c.IsDestroying()) u.scratch = static_cast<const ScratchOff*>(&c);
                break;
            default:
                break;
        }
    }
    return u;
}

Rect2 Intersect(const Rect2& a, const Rect2& b) {
    Rect2 r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    if (r.max.x < r.min.x) r.max.x = r.min.x;
    if (r.max.y < r.min.y) r.max.y = r.min.y;
    return r;
}

// Checking the object's own flag is enough, because the walks reach a child only through parents
// that passed.
bool Visible(const GameObject& o) { return o.activeSelf() && !o.IsDestroying(); }

// The world placement of `o` under a parent placed at (ppos, prot, pscale), as Transform computes it.
void Place(const GameObject& o, Vec3 ppos, Quat prot, Vec3 pscale, Vec3& pos, Quat& rot, Vec3& scale) {
    const Transform& t = o.transform();
    // The parent's scale applies first, then its rotation, then its position: under an unrotated
    // parent at x 100 with scale 2, a local x of 10 lands at 120.
    pos = ppos + prot * (pscale * t.localPosition());
    rot = prot * t.localRotation();
    scale = pscale * t.localScale();
}

// The element's screen rect and the shift its children go by.
Rect2 ScreenPlace(const ObjectUi& u, Vec2 pos, Vec2 scale, const Input& in, Vec2& shift) {
    Rect2 r = u.rect->RectAt(pos, scale);
    if (u.anchor) {
        shift = u.anchor->Shift(in.screen, in.safe);
        return u.anchor->Place(r, in.screen, in.safe);
    }
    return {r.min + shift, r.max + shift};
}

}  // namespace

// ---- registration

void EventSystem::AddCanvas(Canvas& c) {
    for (auto& r : canvases_)
        if (r.get() == &c) return;
    canvases_.emplace_back(&c);
}

void EventSystem::RemoveCanvas(const Canvas& c) {
    // Entries whose canvas is already gone are dropped along the way.
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

// One entry per owning component; a second call for the same one changes nothing. The listener is
// kept as a bare pointer and only the owner is checked before use, so l must live as long as c.
void EventSystem::AddPointerListener(Component& c, PointerListener& l) {
    for (auto& e : listeners_)
        if (e.owner.get() == &c) return;
    listeners_.push_back({Ref<Component>(&c), &l});
}

void EventSystem::RemovePointerListener(const Component& c) {
    std::erase_if(listeners_, [&](const Listener& e) { return !e.owner || e.owner.get() == &c; });
}

// Root canvases (not inside another canvas) in draw order, into sorted_.
void EventSystem::SortedCanvases() const {
    // Drawing and ray casts both refill this scratch list, so its pointers are good only until the
    // next call.
    sorted_.clear();
    for (const auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        bool nested = false;
        for (GameObject* p = c->gameObject().transform().parent(); p && !nested; p = p->transform().parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        // A canvas inside another is reached by the outer one's walk; listing it here too would
        // emit its graphics twice.
        if (!nested) sorted_.push_back(c);
    }
    // A handful of canvases: insertion sort, stable, no allocation.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        Canvas* c = sorted_[i];
        size_t j = i;
        // Creation order breaks ties: canvases with (order, seq) of (1, 5), (0, 6) and (1, 3) end
        // up as 6, 3, 5.
        auto before = [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                      : a->creationSeq() < b->creationSeq();
        };
        while (j > 0 && before(c, sorted_[j - 1])) {
            sorted_[j] = sorted_[j - 1];
            --j;
        }
        sorted_[j] = c;
    }
}

// ---- drawing order

template <class Fn>
void EventSystem::Walk(GameObject& obj, const Node& parent, Fn& fn) const {
    Node n;
    Place(obj, parent.pos, parent.rot, parent.scale, n.pos, n.rot, n.scale);
    ObjectUi u = Inspect(obj);
    n.rect = u.rect;
    n.scratch = u.scratch;
    n.alpha = parent.alpha * u.alpha;
    n.blocks = parent.blocks && u.blocks;
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    n.shift = parent.shift;
    Rect2 rect;
    if (u.rect) rect = ScreenPlace(u, Vec2(n.pos), Vec2(n.scale), rt_.input, n.shift);
    else if (u.anchor) n.shift = u.anchor->Shift(rt_.input.screen, rt_.input.safe);
    for (const auto& cp : obj.components()) {
        Graphic* g = AsGraphic(*cp);
        if (!g || !g->enabled() || g->IsDestroying()) continue;
        fn(*g, u.rect != nullptr, rect, n);
    }
    if (u.scroll && u.rect) {
        n.clip = n.clipped ? Intersect(n.clip, rect) : rect;
        n.clipped = true;
    }
    for (GameObject* ch : obj.transform().children())
        if (Visible(*ch)) Walk(*ch, n, fn);
}

void EventSystem::CollectDrawList(std::vector<UIDrawItem>& out) const {
    out.clear();
    SortedCanvases();
    auto add = [&](Graphic& g, bool hasRect, const Rect2& rect, const Node& n) {
        UIDrawItem it;
        it.graphic = &g;
        it.hasRect = hasRect;
        it.rect = rect;
        it.alpha = std::clamp(g.color.a, 0.0f, 1.0f) * n.alpha;
        it.clipped = n.clipped;
        it.clip = n.clip;
        it.uiRect = n.rect;
        it.scratch = n.scratch;
        it.rotation = n.rot;
        out.push_back(it);
    };
    for (Canvas* c : sorted_) {
        GameObject& root = c->gameObject();
        Node top;
        top.shift = ReferenceOrigin(rt_.input.screen);
        // The root's parents (outside any canvas) still place it.
        if (GameObject* p = root.transform().parent()) {
            top.pos = p->transform().position();
            top.rot = p->transform().rotation();
            top.scale = p->transform().lossyScale();
        }
        Walk(root, top, add);
    }
}

std::vector<Graphic*> EventSystem::DrawOrder() const {
    std::vector<UIDrawItem> items;
    CollectDrawList(items);
    std::vector<Graphic*> out;
    out.reserve(items.size());
    for (auto& it : items) out.push_back(it.graphic);
    return out;
}

// ---- ray casts

Graphic* EventSystem::RaycastIn(GameObject& obj, const Node& parent, Vec2 p) const {
    ObjectUi u = Inspect(obj);
    // A group that lets touches through does so for everything under it.
    if (!u.blocks) return nullptr;
    Node n;
    Place(obj, parent.pos, parent.rot, parent.scale, n.pos, n.rot, n.scale);
    n.clipped = parent.clipped;
    n.clip = parent.clip;
    n.shift = parent.shift;
    Rect2 rect;
    if (u.rect) rect = ScreenPlace(u, Vec2(n.pos), Vec2(n.scale), rt_.input, n.shift);
    else if (u.anchor) n.shift = u.anchor->Shift(rt_.input.screen, rt_.input.safe);
    bool inClip = !n.clipped || n.clip.Contains(p);

    Node inner = n;
    if (u.scroll && u.rect) {
        inner.clip = inner.clipped ? Intersect(inner.clip, rect) : rect;
        inner.clipped = true;
    }
    if (!inner.clipped || inner.clip.Contains(p)) {
        const auto& kids = obj.transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (!Visible(**it)) continue;
            if (Graphic* g = RaycastIn(**it, inner, p)) return g;
        }
    }
    if (!u.rect || !inClip || !rect.Contains(p)) return nullptr;
    const auto& comps = obj.components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        Graphic* g = AsGraphic(**it);
        if (g && g->enabled() && g->raycastTarget && !g->IsDestroying()) return g;
    }
    return nullptr;
}

Graphic* EventSystem::RaycastUI(Vec2 screen) const {
    SortedCanvases();
    for (auto it = sorted_.rbegin(); it != sorted_.rend(); ++it) {
        GameObject& root = (*it)->gameObject();
        Node top;
        top.shift = ReferenceOrigin(rt_.input.screen);
        if (GameObject* p = root.transform().parent()) {
            top.pos = p->transform().position();
            top.rot = p->transform().rotation();
            top.scale = p->transform().lossyScale();
        }
        if (Graphic* g = RaycastIn(root, top, screen)) return g;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // One pointer exists (the first finger or the mouse); every id asks about it.
    return RaycastUI(rt_.input.pointer) != nullptr;
}

// ---- pointer events

namespace {

// The nearest pressable widget on the hit object or its parents.
Component* PressableAt(GameObject* o) {
    // Starts at the hit object, so a label or icon inside a button leads to the button. A widget
    // that is not interactable is returned too: it takes the press, and the callers decide whether
    // to act on it.
    for (; o; o = o->transform().parent()) {
        for (const auto& c : o->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            Component* p = c.get();
            if (dynamic_cast<Button*>(p) || dynamic_cast<Slider*>(p) || dynamic_cast<ScrollRect*>(p) ||
                dynamic_cast<InputField*>(p))
                return p;
        }
    }
    return nullptr;
}

// Searched apart from PressableAt so that a press on a button in a list also knows the list, and
// can turn into a scroll.
ScrollRect* ScrollAt(GameObject* o) {
    for (; o; o = o->transform().parent())
        if (auto* s = o->GetComponent<ScrollRect>(); s && s->enabled()) return s;
    return nullptr;
}

bool IsInside(const GameObject* child, const GameObject& ancestor) {
    for (; child; child = child->transform().parent())
        if (child == &ancestor) return true;
    return false;
}

}  // namespace

void EventSystem::OnPress(Vec2 p) {
    // Old press state goes first, so nothing carries over from an earlier press. When the pointer
    // hits nothing, obj is null and both searches below give null.
    pressPos_ = lastPos_ = p;
    dragged_ = false;
    pressed_.reset();
    scroll_.reset();
    Graphic* hit = RaycastUI(p);
    GameObject* obj = hit ? &hit->gameObject() : nullptr;
    Component* target = PressableAt(obj);
    pressed_ = Ref<Component>(target);
    scroll_ = Ref<ScrollRect>(ScrollAt(obj));

    auto* field = dynamic_cast<InputField*>(target);
    // A press anywhere but on a usable field takes the keyboard from the focused one.
    if (field && field->IsInteractable()) {
        field->Focus();
    } else if (InputField* f = focused_.get()) {
        f->Blur();
    }
    if (auto* slider = dynamic_cast<Slider*>(target); slider && slider->IsInteractable()) slider->DragTo(p.x);
}

void EventSystem::OnHeld(Vec2 p) {
    Component* target = pressed_.get();
    // A held slider takes the movement and returns before the scrolling below, so dragging it
    // inside a list does not move the list.
    if (auto* slider = dynamic_cast<Slider*>(target)) {
        if (slider->IsInteractable() && slider->isActiveAndEnabled()) slider->DragTo(p.x);
        lastPos_ = p;
        return;
    }
    ScrollRect* scroll = scroll_.get();
    if (scroll && scroll->isActiveAndEnabled()) {
        // Pressed at y 300 and now at 288, the distance of 12 passes the threshold of 8; resetting
        // lastPos_ to 300 scrolls the full 12 pixels, not just the last step.
        if (!dragged_ && glm::length(p - pressPos_) > kDragThreshold) {
            dragged_ = true;
            lastPos_ = pressPos_;  // the content catches up with the finger at once
        }
        // Screen y grows downwards, so a finger moving up gives a positive amount, which shows
        // lower items.
        if (dragged_) scroll->ScrollByPixels(lastPos_.y - p.y);
    }
    lastPos_ = p;
}

void EventSystem::OnRelease(Vec2 p) {
    // The press is copied out and cleared before Click runs, so listeners already see no held
    // widget. Only a drag that scrolled cancels the click; a wandering pointer outside a scroll
    // view does not.
    Component* target = pressed_.get();
    bool dragged = dragged_;
    pressed_.reset();
    scroll_.reset();
    dragged_ = false;
    auto* button = dynamic_cast<Button*>(target);
    if (!button || dragged) return;
    if (!button->isActiveAndEnabled() || !button->IsInteractable()) return;
    // Casts again at the release point: the finger must still be on the button or something inside
    // it, and anything that has come to lie over it stops the click.
    Graphic* hit = RaycastUI(p);
    if (!hit || !IsInside(&hit->gameObject(), button->gameObject())) return;
    button->Click();
}

void EventSystem::RouteKeys() {
    const Input& in = rt_.input;
    if (in.textTyped.empty() && !in.backspace && !in.deleteKey && !in.leftKey && !in.rightKey && !in.enterKey) return;
    InputField* f = focused_.get();
    if (!f || !f->focused() || !f->isActiveAndEnabled() || !f->IsInteractable()) return;
    // The order decides the result when keys share a frame: with "ab" and the caret at the end,
    // Backspace plus a typed "c" gives "ac", and Enter submits that text.
    if (in.backspace) f->Backspace();
    if (in.deleteKey) f->Delete();
    if (in.leftKey) f->SetCaretPosition(f->caretPosition() - 1);
    if (in.rightKey) f->SetCaretPosition(f->caretPosition() + 1);
    if (!in.textTyped.empty()) f->Insert(in.textTyped);
    if (in.enterKey) {
        // Enter ends a single-line edit.
        auto snapshot = f->onSubmit;
        // The text and the listeners are copied because a callback may change or destroy the
        // field; f is not touched after Blur.
        const std::string text = f->text;
        f->Blur();
        for (auto& fn : snapshot)
            if (fn) fn(text);
    }
}

void EventSystem::BeforeUpdate() {
    Navigate();  // the keys and the pad first: their pointer presses like a finger below
    const Input& in = rt_.input;
    if (in.pointerDown) OnPress(in.pointer);
    // The release frame's position counts too: a quick flick ends where the finger left.
    if (in.pointerHeld || in.pointerDown || in.pointerUp) OnHeld(in.pointer);
    if (in.pointerUp) OnRelease(in.pointer);
    if (in.wheel != 0) {
        Graphic* hit = RaycastUI(in.pointer);
        if (ScrollRect* s = ScrollAt(hit ? &hit->gameObject() : nullptr); s && s->isActiveAndEnabled())
            s->ScrollByPixels(in.wheel);
    }
    RouteKeys();

    if (listeners_.empty()) return;
    listenerScratch_ = listeners_;  // a listener may hide or destroy things (and unregister)
    for (auto& e : listenerScratch_) {
        Component* c = e.owner.get();
        if (c && !c->IsDestroying() && c->isActiveAndEnabled()) e.listener->OnPointerFrame(in);
    }
    listenerScratch_.clear();
}

void EventSystem::OnSceneUnloaded() {
    focus_.reset();
    padPressing_ = false;
    pressed_.reset();
    scroll_.reset();
    dragged_ = false;
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    std::erase_if(listeners_, [](const Listener& e) { return !e.owner; });
}

}  // namespace engine
