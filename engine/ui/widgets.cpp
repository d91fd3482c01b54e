// The UI widgets' own behaviour: rectangles, group opacity, images, buttons, sliders, scroll
// views, input fields, animator parameters and sliding panels. Pointer routing is in
// event_system.cpp, the text markup in markup.cpp.
#include <algorithm>
#include <cmath>

#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui/ui_kind.h"

namespace engine {

namespace {

// Every enabled CanvasGroup on `obj` and its parents, nearest first.
template <class Fn>
void ForEachGroup(const GameObject& obj, Fn&& fn) {
    // The walk begins at the object itself. KindOf answers Group only for a type whose
    // dynamic_cast to CanvasGroup succeeded, which is what makes the static_cast below valid.
    for (const GameObject* o = &obj; o; o = o->transform().parent()) {
        for (const auto& c : o->components()) {
            if (ui_detail::KindOf(*c) != ui_detail::Kind::Group) continue;
            auto* g = static_cast<const CanvasGroup*>(c.get());
            if (g->enabled() && !g->IsDestroying()) fn(*g);
        }
    }
}

}  // namespace

// ---- Canvas

namespace {
// Incremented before it is read, so the first canvas gets 1 and a later one gets a higher number.
uint64_t gCanvasSeq = 0;
}

Canvas::Canvas() : seq_(++gCanvasSeq) {}
void Canvas::OnEnable() { runtime().events().AddCanvas(*this); }
void Canvas::OnDisable() { runtime().events().RemoveCanvas(*this); }

// ---- UIRect

Rect2 UIRect::RectAt(Vec2 position, Vec2 scale) const {
    // The absolute value keeps min at or below max when a scale is negative, as on a mirrored
    // object. A 100 by 40 rect with its pivot at 0.5, 0.5 and its position at 200, 100 covers 150
    // to 250 across and 80 to 120 down.
    Vec2 sz(std::fabs(size.x * scale.x), std::fabs(size.y * scale.y));
    return {position - pivot * sz, position + (Vec2(1.0f) - pivot) * sz};
}

Rect2 UIRect::ScreenRect() const {
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    Rect2 r = RectAt(Vec2(p.x, p.y), Vec2(s.x, s.y));
    const GameObject& obj = gameObject();
    // An enabled anchor on the object itself may stretch the rect, so it places the whole rect. An
    // anchor further up only passes its shift down, and the size stays as it is.
    if (auto* own = obj.GetComponent<ScreenAnchor>(); own && own->enabled())
        return own->Place(r, obj.runtime().input.screen, obj.runtime().input.safe);
    Vec2 shift = ScreenShiftOf(obj);
    return {r.min + shift, r.max + shift};
}

// ---- ScreenAnchor

Rect2 ScreenAnchor::Place(Rect2 r, Vec2 screen, const Insets& safe) const {
    // On a stretched axis the min edge stays and the max edge takes all the room, so that axis
    // gets no shift. With a reference origin of 100 across, room is 200 and a rect from 0 to 1280
    // becomes 0 to 1480.
    Vec2 room = ReferenceOrigin(screen) * 2.0f;
    Vec2 shift = Shift(screen, safe);
    if (stretchX) r.max.x += room.x;
    else r.min.x += shift.x, r.max.x += shift.x;
    if (stretchY) r.max.y += room.y;
    else r.min.y += shift.y, r.max.y += shift.y;
    return r;
}

Vec2 ScreenShiftOf(const GameObject& obj) {
    Vec2 screen = obj.runtime().input.screen;
    // The nearest enabled anchor decides alone; shifts of anchors further up are not added. With
    // none on the way up, the reference origin is the shift.
    for (const GameObject* o = &obj; o; o = o->transform().parent())
        if (auto* a = o->GetComponent<ScreenAnchor>(); a && a->enabled()) return a->Shift(screen, obj.runtime().input.safe);
    return ReferenceOrigin(screen);
}

Rect2 VisibleReferenceRect(const GameObject& obj) {
    Vec2 shift = ScreenShiftOf(obj);
    // The reverse of the shift: what is drawn at point + shift lies on the screen when the point
    // is between -shift and screen - shift. A shift of 100 on a screen 1480 wide gives -100 to
    // 1380.
    return {-shift, obj.runtime().input.screen - shift};
}

// ---- Graphic

bool GroupsInteractable(const GameObject& obj) {
    // One enabled group that is not interactable blocks everything below it, and a nearer group
    // cannot lift that. Without groups the answer is true.
    bool ok = true;
    ForEachGroup(obj, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

float Graphic::EffectiveAlpha() const {
    // Factors are clamped one by one, so an alpha above 1 cannot make up for a faint parent. A
    // colour alpha of 0.8 inside two groups of 0.5 gives 0.2.
    float a = std::clamp(color.a, 0.0f, 1.0f);
    ForEachGroup(gameObject(), [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return a;
}

// ---- Image

void Image::CrossFadeAlpha(float target, float seconds) {
    // Written as a negation so that NaN takes this branch along with zero and negative times.
    // Update divides by fadeTime_, which is therefore above zero whenever a fade runs.
    if (!(seconds > 0)) {
        color.a = target;
        fading_ = false;
        return;
    }
    // Starting from the present alpha lets a new fade take over a running one without a jump.
    fadeFrom_ = color.a;
    fadeTo_ = target;
    fadeTime_ = seconds;
    fadeElapsed_ = 0;
    fading_ = true;
}

void Image::Update() {
    if (!fading_) return;
    fadeElapsed_ += runtime().time.deltaTime;
    float t = std::min(1.0f, fadeElapsed_ / fadeTime_);
    // The last step assigns the target itself, so no rounding is left over. Fading from 1 to 0
    // over 2 seconds, the alpha is 0.75 after half a second.
    color.a = t >= 1.0f ? fadeTo_ : fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1.0f) fading_ = false;
}

void Image::SetNativeSize() {
    if (!sprite) return;
    if (auto* r = GetComponent<UIRect>()) r->size = Vec2(sprite->width, sprite->height);
}

// ---- Button

void Button::Click() {
    // A listener may add or clear listeners; this click runs the ones it started with.
    auto snapshot = listeners_;
    for (auto& l : snapshot)
        if (l) l();
}

bool Button::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

// ---- Slider

namespace {
// std::clamp needs its low bound first, so a slider whose minValue is above its maxValue has the
// bounds swapped here.
float ClampTo(float v, float a, float b) { return a <= b ? std::clamp(v, a, b) : std::clamp(v, b, a); }
}  // namespace

void Slider::SetValue(float v) {
    // NaN is unequal even to itself, so it would pass the equality test below and be stored.
    if (std::isnan(v)) return;
    v = ClampTo(v, minValue, maxValue);
    // Compared after clamping, so dragging on past an end does not call the listeners again. It
    // also ends the recursion when a listener sets the same value once more.
    if (v == value_) return;
    value_ = v;
    auto snapshot = listeners_;
    for (auto& l : snapshot)
        if (l) l(v);
}

void Slider::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value_ = ClampTo(v, minValue, maxValue);
}

float Slider::normalizedValue() const {
    float range = maxValue - minValue;
    // Guards the division. A reversed range works too: from 10 to 0, the value 4 gives (4 - 10) /
    // -10 = 0.6.
    if (range == 0) return 0;
    return std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

float Slider::TravelWidth() const {
    if (handleTravel > 0) return handleTravel;
    auto* r = GetComponent<UIRect>();
    if (!r) return 0;
    Rect2 rect = r->ScreenRect();
    return rect.max.x - rect.min.x;
}

void Slider::DragTo(float screenX) {
    auto* r = GetComponent<UIRect>();
    if (!r) return;
    Rect2 rect = r->ScreenRect();
    // The travel is in the rect's own pixels; the rect on screen may be scaled.
    float scale = std::abs(transform().lossyScale().x);
    // Only handleTravel needs the scale, because the fallback width in TravelWidth comes from
    // ScreenRect and has it already.
    float w = TravelWidth() * (handleTravel > 0 ? scale : 1.0f);
    if (w <= 0) return;
    // The travel is centred in the rect. With a rect from 100 to 300 and a travel of 160, left is
    // 120, so a pointer at 200 gives t = 0.5.
    float left = (rect.min.x + rect.max.x) / 2 - w / 2;
    float t = std::clamp((screenX - left) / w, 0.0f, 1.0f);
    // The ends are the range's ends exactly, not min + (max - min) rounded.
    SetValue(t >= 1 ? maxValue : minValue + (maxValue - minValue) * t);
}

bool Slider::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

// ---- ScrollRect

namespace {
// The vertical measures that scrolling and its cue share. While ok is false, for want of a content
// object or of its UIRect, the numbers mean nothing and callers must not use them.
struct ScrollGeometry {
    bool ok = false;
    float viewTop = 0, viewHeight = 0;
    float contentHeight = 0, contentPivotY = 0;
};

ScrollGeometry Measure(const ScrollRect& s) {
    ScrollGeometry g;
    GameObject* content = s.content.get();
    if (!content) return g;
    auto* cr = content->GetComponent<UIRect>();
    if (!cr) return g;
    g.contentHeight = std::fabs(cr->size.y * content->transform().lossyScale().y);
    g.contentPivotY = cr->pivot.y;
    if (auto* vr = s.GetComponent<UIRect>()) {
        Rect2 v = vr->ScreenRect();
        g.viewTop = v.min.y;
        g.viewHeight = v.max.y - v.min.y;
    } else {
        // Without a UIRect the view has only a top and viewHeight stays 0, so the whole content
        // height counts as scroll range.
        g.viewTop = s.transform().position().y + ScreenShiftOf(s.gameObject()).y;
    }
    g.ok = true;
    return g;
}
}  // namespace

float ScrollRect::ScrollRange() const {
    ScrollGeometry g = Measure(*this);
    return g.ok ? std::max(0.0f, g.contentHeight - g.viewHeight) : 0.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float p) {
    if (std::isnan(p)) return;
    pos_ = std::clamp(p, 0.0f, 1.0f);
    Apply();
}

void ScrollRect::ScrollByPixels(float dy) {
    float range = ScrollRange();
    // Nothing to scroll means no division by zero below. A positive dy moves towards the bottom:
    // 50 pixels in a range of 200 lower the position by 0.25.
    if (range <= 0 || std::isnan(dy)) return;
    pos_ = std::clamp(pos_ - dy / range, 0.0f, 1.0f);
    Apply();
}

// Placing the content again every frame keeps the normalized position when the content grows, the
// view moves or the screen changes size.
void ScrollRect::Update() { Apply(); }

void ScrollRect::Apply() {
    ScrollGeometry g = Measure(*this);
    if (!g.ok) return;
    GameObject* content = this->content.get();
    float range = std::max(0.0f, g.contentHeight - g.viewHeight);
    // Position 1: the content's top edge at the view's top; 0: its bottom edge at the view's bottom.
    float top = g.viewTop - (1.0f - pos_) * range;
    Vec3 wp = content->transform().position();
    // The view's top is measured on the running screen; the content's position is a reference
    // one, which its anchor moves by its shift when it is drawn.
    float wantY = top + g.contentPivotY * g.contentHeight - ScreenShiftOf(*content).y;
    // The content's position is that of its pivot, hence the pivot's share of the height in wantY.
    // With the view's top at 100, a range of 200 and position 0.25, the content's top edge goes to
    // -50.
    if (wp.y != wantY) content->transform().SetPosition(Vec3(wp.x, wantY, wp.z));
}

void ScrollCue::Update() {
    ScrollRect* s = scroll.get();
    if (!s) return;
    ScrollGeometry g = Measure(*s);
    const float range = g.ok ? std::max(0.0f, g.contentHeight - g.viewHeight) : 0.0f;
    // An overflow of one pixel or less does not count as scrolling, so rounding in a layout does
    // not bring up the track.
    const bool scrolls = range > 1;
    const float pos = s->verticalNormalizedPosition();
    auto show = [](Ref<GameObject>& o, bool on) {
        if (GameObject* g = o.get(); g && g->activeSelf() != on) g->SetActive(on);
    };
    show(track, scrolls);
    show(thumb, scrolls);
    show(fadeTop, scrolls && pos < 0.999f);
    show(fadeBottom, scrolls && pos > 0.001f);
    GameObject* t = thumb.get();
    auto* r = t ? t->GetComponent<UIRect>() : nullptr;
    // Past this line the content is more than a pixel high, so the division below is sound.
    if (!scrolls || !r) return;
    // The thumb takes the share of the track that the view has of the content: a track of 300, a
    // view of 400 and content of 1200 give 100. The inner min keeps clamp's bounds in order when
    // the track is shorter than minThumb.
    const float h = std::clamp(trackHeight * g.viewHeight / g.contentHeight, std::min(minThumb, trackHeight), trackHeight);
    r->size.y = h;
    Vec3 at = t->transform().localPosition();
    const float y = trackTop + (1.0f - pos) * (trackHeight - h);
    if (at.y != y) t->transform().SetLocalPosition(Vec3(at.x, y, at.z));
}

// ---- InputField

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx. Counting the other bytes
// counts characters, so positions and limits in this field are in code points, not bytes.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

int CountChars(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Byte offset of character `ch` (the end when there are fewer characters).
size_t ByteOfChar(const std::string& s, int ch) {
    // In "aéb" character 2 begins at byte 3, because é takes two bytes.
    int k = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(static_cast<unsigned char>(s[i]))) continue;
        if (k == ch) return i;
        ++k;
    }
    return s.size();
}

// Well-formed UTF-8 without control characters: a single line as a player can type it. Broken
// byte sequences are dropped rather than stored, so the text always reads back cleanly.
std::string CleanLine(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The lead byte gives the sequence's length. Zero stands for a stray continuation byte or
        // an impossible lead.
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > in.size()) {
            ++i;
            continue;
        }
        uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(in[i + k]);
            if (!IsContinuation(d)) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs each length. A longer spelling of a smaller one is
        // refused: C0 AF decodes to 0x2F, which is below 0x80.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok && cp >= 0x80 && cp < 0xA0) ok = false;  // C1 controls
        if (!ok) {
            // Only the lead byte is skipped, so good characters behind a broken one survive: E2
            // followed by "ab" leaves "ab".
            ++i;
            continue;
        }
        out.append(in, i, static_cast<size_t>(len));
        i += static_cast<size_t>(len);
    }
    return out;
}

}  // namespace

int InputField::Length() const { return CountChars(text); }

// Clamped on reading too, so a caret beyond the end of a shortened text reads as the end.
int InputField::caretPosition() const { return std::clamp(caret_, 0, Length()); }

int InputField::stringPosition() const { return static_cast<int>(ByteOfChar(text, caretPosition())); }

void InputField::SetCaretPosition(int p) { caret_ = std::clamp(p, 0, Length()); }

void InputField::Focus() {
    focused_ = true;
    caret_ = Length();
    EventSystem& es = runtime().events();
    // Blurring the former field clears focused_, so this field is entered after that. Focusing a
    // field that has the focus already just moves its caret to the end.
    InputField* other = es.focused_.get();
    if (other && other != this) other->Blur();
    es.focused_ = Ref<InputField>(this);
}

void InputField::Blur() {
    focused_ = false;
    EventSystem& es = runtime().events();
    // Blurring a field that does not hold the focus must leave the holder's alone.
    if (es.focused_.get() == this) es.focused_.reset();
}

void InputField::OnDisable() {
    if (focused_) Blur();
}

bool InputField::IsInteractable() const { return interactable && GroupsInteractable(gameObject()); }

void InputField::Changed() {
    // Both copies are needed: a listener may change the listeners or the text, and the rest of
    // this round still gets the same list and string.
    auto snapshot = onValueChanged;
    const std::string now = text;
    for (auto& f : snapshot)
        if (f) f(now);
}

void InputField::Insert(const std::string& s) {
    std::string add = CleanLine(s);
    if (add.empty()) return;
    int len = Length();
    int n = CountChars(add);
    // A limit of zero or less means none. What does not fit is cut at a character boundary: with a
    // limit of 10 and 8 characters present, pasting 5 inserts the first 2.
    if (characterLimit > 0) {
        int room = std::max(0, characterLimit - len);
        if (n > room) {
            add.resize(ByteOfChar(add, room));
            n = room;
        }
    }
    if (n == 0) return;
    int caret = caretPosition();
    text.insert(ByteOfChar(text, caret), add);
    caret_ = caret + n;
    Changed();
}

void InputField::Backspace() {
    int caret = caretPosition();
    if (caret == 0) return;
    // Erases from the start of one character to the start of the next, so a multi-byte character
    // goes whole.
    size_t from = ByteOfChar(text, caret - 1), to = ByteOfChar(text, caret);
    text.erase(from, to - from);
    caret_ = caret - 1;
    Changed();
}

void InputField::Delete() {
    int caret = caretPosition();
    if (caret >= Length()) return;
    size_t from = ByteOfChar(text, caret), to = ByteOfChar(text, caret + 1);
    text.erase(from, to - from);
    caret_ = caret;
    Changed();
}

void InputField::SetText(const std::string& s) {
    std::string t = CleanLine(s);
    if (characterLimit > 0 && CountChars(t) > characterLimit) t.resize(ByteOfChar(t, characterLimit));
    // The caret stays where it was if the new text is long enough. It is settled before the
    // listeners run, and also when the text turns out unchanged.
    caret_ = std::clamp(caret_, 0, CountChars(t));
    if (t == text) return;
    text = std::move(t);
    Changed();
}

// ---- Animator

void Animator::SetBool(const std::string& name, bool v) {
    bool found = false;
    for (auto& b : bools_) {
        if (b.first == name) {
            b.second = v;
            found = true;
            break;
        }
    }
    if (!found) bools_.push_back({name, v});
    // The parameter named "view" drives a panel on the same object directly. It is stored first,
    // so GetBool already gives the new value during the call.
    if (name == "view")
        if (auto* panel = GetComponent<SlidingPanel>()) panel->OnViewChanged(v);
}

bool Animator::GetBool(const std::string& name) const {
    for (const auto& b : bools_)
        if (b.first == name) return b.second;
    return false;
}

// ---- SlidingPanel

void SlidingPanel::Awake() {
    // Until now OnViewChanged ignored calls, so the state set before waking is read here and the
    // panel is placed without a slide.
    awake_ = true;
    auto* anim = GetComponent<Animator>();
    shown_ = anim && anim->GetBool("view");
    transform().SetPosition(shown_ ? shownPosition : hiddenPosition);
    if (!shown_ && hideWhenOut) gameObject().SetActive(false);
}

void SlidingPanel::OnViewChanged(bool view) {
    if (!awake_ || view == shown_) return;
    shown_ = view;
    GameObject& obj = gameObject();
    TweenSystem& tw = runtime().tweens();
    if (view) obj.SetActive(true);  // tweens of a hidden object do not run
    // The slide starts from the present position, so a panel turned back halfway returns from
    // where it is.
    tw.Start(obj, TweenKind::Move, transform().position(), view ? shownPosition : hiddenPosition, duration,
             Ease::Spring, false);
    // A zero-length slide lands at once; nothing would be left to wait for.
    if (!view && hideWhenOut && !tw.IsRunning(obj, TweenKind::Move)) obj.SetActive(false);
}

void SlidingPanel::Update() {
    auto* anim = GetComponent<Animator>();
    bool view = anim && anim->GetBool("view");
    if (view != shown_) OnViewChanged(view);
    // Switches the panel off once its slide out has ended; doing so earlier would stop the tween.
    if (!shown_ && hideWhenOut && !runtime().tweens().IsRunning(gameObject(), TweenKind::Move))
        gameObject().SetActive(false);
}

}  // namespace engine
