#pragma once
// UI widgets. A UI tree hangs under an object with a Canvas; positions of UI objects are logical
// pixels of the 1280 x 720 reference, origin top left, y down (the transform's world position is
// the screen position). Drawing is the platform's; input goes through the EventSystem, which
// the runtime runs before the frame's updates.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace engine {

inline constexpr float kMinTouchTarget = 64.0f;

// Root of a UI tree; canvases draw after the world, in sortingOrder, then creation order.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Canvas();
    void OnEnable() override;
    void OnDisable() override;
    uint64_t creationSeq() const { return seq_; }

private:
    uint64_t seq_;
};

// Size and pivot of a UI element. The pivot (0,0 = top left, 0.5,0.5 = centre) sits at the
// object's position.
class UIRect : public Component {
public:
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    // Screen rectangle in logical pixels, after the object's scale and the screen anchor that
    // places it (its own ScreenAnchor or its nearest anchored parent's).
    Rect2 ScreenRect() const;
    // The rectangle for a given position and scale in reference pixels, before any anchor (the
    // event system walks the tree and already knows both).
    Rect2 RectAt(Vec2 position, Vec2 scale) const;
};

// How far the reference places of `obj` move on the running screen: by its own ScreenAnchor or
// its nearest anchored parent's; by the middle's shift when none has one.
Vec2 ScreenShiftOf(const GameObject& obj);
// The part of the screen an element's reference positions reach: 0..1280 x 0..720 widened by
// the extra room as seen from its anchor (so x from -shift to screen - shift).
Rect2 VisibleReferenceRect(const GameObject& obj);

// Where a UI element stays when the screen is not 16:9. UI positions are the 1280 x 720
// reference's; on a wider or taller screen the reference sits in the middle and the extra room
// lies on two sides of it. An element with an anchor sticks to that side or corner of the real
// screen (0 left or top, 0.5 the middle, 1 right or bottom), and its children go with it; an
// element without one goes with its nearest anchored parent (the middle when there is none).
// A stretched axis glues the element's start to the screen's start and its end to the screen's
// end, so a full-screen backdrop still covers the whole screen; its children go by the anchor.
// Touch follows the same places: the event system hits what it draws.
// Where the screen has a safe area (a notch, rounded corners), an anchored element also moves in
// by the inset of the sides it sticks to (the middle by half the difference), so it stays clear.
class ScreenAnchor : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    bool stretchX = false, stretchY = false;

    // How far the reference place moves on a screen of that logical size and safe area.
    Vec2 Shift(Vec2 screen, const Insets& safe = {}) const {
        return ReferenceOrigin(screen) * 2.0f * anchor +
               Vec2(safe.left + (-safe.right - safe.left) * anchor.x, safe.top + (-safe.bottom - safe.top) * anchor.y);
    }
    // The element's screen rect from its reference rect.
    Rect2 Place(Rect2 reference, Vec2 screen, const Insets& safe = {}) const;
};

// Group opacity and interaction flags for an object and its children.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Something drawn in the UI that may catch the pointer.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // Opacity after every CanvasGroup above it.
    float EffectiveAlpha() const;
};

// True when every enabled CanvasGroup on the object and above it is interactable.
bool GroupsInteractable(const GameObject& obj);

// A rounded panel or button face drawn by code (used when an Image has no sprite).
struct ShapeStyle {
    float cornerRadius = 18;
    Color top = Color::Hex(0x2E86C1);
    Color bottom = Color::Hex(0x1B4F72);
    Color border = Color::Hex(0x0B2A40);
    float borderWidth = 3;
    bool shadow = true;
};

class Image : public Graphic {
public:
    enum class Fill { None, Horizontal, Vertical, Radial };
    SpriteRef sprite;          // empty: the shape below
    ShapeStyle shape;
    bool drawShape = true;     // without a sprite: draw the shape, or nothing (an invisible catcher)
    Fill fillMethod = Fill::None;
    float fillAmount = 1;      // 0..1, for a fill method
    bool preserveAspect = true;
    // Cross-fades the opacity (color.a) to `target` over `seconds` of game time.
    void CrossFadeAlpha(float target, float seconds);
    void Update() override;
    void SetNativeSize();

private:
    float fadeFrom_ = 1, fadeTo_ = 1, fadeTime_ = 0, fadeElapsed_ = 0;
    bool fading_ = false;
};

// A text label. Markup: <b>…</b> and <color=NAME>…</color> with named colours (yellow, red,
// white, black, green, blue, orange, cyan, …) or #RRGGBB.
class Text : public Graphic {
public:
    enum class Font { Body, Title };
    enum class Align { Left, Center, Right };
    std::string text;
    float fontSize = 28;
    // The smallest the label shrinks to when its text does not fit (see engine/text_fit.h);
    // 0: three quarters of fontSize.
    float minSize = 0;
    Font font = Font::Body;
    Align align = Align::Center;
    bool wrap = true;          // wrap to the rect's width (a single-line label still wraps when
                               // shrinking is not enough and its rect has the height)
    bool outline = false;      // dark outline for text over the water
    Text() { raycastTarget = false; }
};

// One run of text after the markup is read.
struct TextRun {
    std::string text;
    bool bold = false;
    Color color;
    bool newline = false;  // a line break before this run
};
std::vector<TextRun> ParseMarkup(const std::string& text, Color base);

class Button : public Component {
public:
    bool interactable = true;
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    // What a click does; a derived button may run more after the listeners.
    virtual void Click();
    // Interactable here and in every CanvasGroup above.
    bool IsInteractable() const;

private:
    std::vector<std::function<void()>> listeners_;
};

// A horizontal slider. Value listeners run whenever the value changes, also when code sets it.
class Slider : public Component {
public:
    float minValue = 0, maxValue = 1;
    bool interactable = true;
    // How far the handle travels, in logical pixels, centred on the rect; 0: the whole width.
    // A finger at either end of the travel (or beyond) means exactly minValue or maxValue.
    float handleTravel = 0;
    float value() const { return value_; }
    void SetValue(float v);                 // clamps; notifies when changed
    void SetValueWithoutNotify(float v);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    float normalizedValue() const;
    // Pointer at screen x over the slider's rect sets the value (used by the event system).
    void DragTo(float screenX);
    // The handle's travel: handleTravel, or the rect's width without it.
    float TravelWidth() const;
    // Interactable here and in every CanvasGroup above.
    bool IsInteractable() const;

private:
    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

// A vertical scroll view over a content child taller than the view. Normalised position: 1 top.
class ScrollRect : public Component {
public:
    Ref<GameObject> content;        // a child with a UIRect; its height decides the range
    float verticalNormalizedPosition() const { return pos_; }
    void SetVerticalNormalizedPosition(float p);
    void ScrollByPixels(float dy);  // positive moves content up (shows lower items)
    float ScrollRange() const;      // content height minus view height, at least 0
    // Keeps the content where the position says when its height changes (a list rebuilt).
    void Update() override;

private:
    void Apply();
    float pos_ = 1;
};

// Shows that a scroll view holds more than it shows: a thumb on a track beside it, as tall as
// the view's share of the content and placed by the scroll position, and a fade over each edge
// where content is cut off. All of it is hidden while the content fits the view.
class ScrollCue : public Component {
public:
    Ref<ScrollRect> scroll;
    Ref<GameObject> track, thumb;          // the thumb's UIRect's pivot at its top; moved along the track
    float trackTop = 0, trackHeight = 0;   // local y of the track in the thumb's parent
    float minThumb = 36;
    Ref<GameObject> fadeTop, fadeBottom;   // shown while there is more above / below
    void Update() override;
};

// A single-line text field with focus, caret and a length limit.
class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;        // 0: no limit (counted in characters, UTF-8 aware)
    bool interactable = true;
    // False for a field the game's own keyboard types into: a device with an on-screen keyboard
    // of its own does not show it for this field (a physical keyboard still types).
    bool systemKeyboard = true;
    bool focused() const { return focused_; }
    // Takes the keyboard (any other field loses it); the caret goes to the end.
    void Focus();
    void Blur();
    int caretPosition() const;                         // in characters
    int stringPosition() const;                        // in bytes
    void SetCaretPosition(int p);
    int Length() const;
    void Insert(const std::string& s);  // at the caret; the limit cuts what does not fit
    void Backspace();
    void Delete();
    void SetText(const std::string& s);  // single line, cut to the limit; the caret stays inside
    // Interactable here and in every CanvasGroup above.
    bool IsInteractable() const;
    void OnDisable() override;  // a hidden field gives the keyboard up
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onSubmit;

private:
    void Changed();
    bool focused_ = false;
    int caret_ = 0;
};

// Animation parameters. Only bools are used (a sliding panel's "view"). Setting "view" tells a
// SlidingPanel on the same object at once, since a hidden panel does not update.
class Animator : public Component {
public:
    float speed = 1;
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void Play(const std::string& state) { lastPlayed = state; }
    std::string lastPlayed;

private:
    std::vector<std::pair<std::string, bool>> bools_;
};

// A panel that slides between two screen positions following its Animator's "view".
class SlidingPanel : public Component {
public:
    Vec3 hiddenPosition{0}, shownPosition{0};
    float duration = 0.4f;
    bool hideWhenOut = true;   // hidden once fully out, so it catches nothing
    void Awake() override;
    void Update() override;
    bool shown() const { return shown_; }
    // Slides in (true) or out (false); called by the Animator when "view" is set.
    void OnViewChanged(bool view);

private:
    bool shown_ = false;
    bool awake_ = false;
};

// Something that reads the pointer every frame before the updates (the scratch-off surface),
// after the event system has routed presses and clicks.
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointerFrame(const Input& input) = 0;
};

class ScratchOff;

// One UI graphic as the platform draws it.
struct UIDrawItem {
    Graphic* graphic = nullptr;
    bool hasRect = false;  // without a UIRect there is nothing to place it by
    Rect2 rect;            // screen rectangle in logical pixels
    float alpha = 1;       // colour alpha times every CanvasGroup above
    bool clipped = false;  // inside a scroll view: draw only within `clip`
    Rect2 clip;
    // Found on the way, so that the painter need not look them up for every element every frame:
    // the element's UIRect and scratch-off surface (the first of each, or nullptr) and its world
    // rotation (the one its transform gives, by the walk's arithmetic).
    const UIRect* uiRect = nullptr;
    const ScratchOff* scratch = nullptr;
    Quat rotation{1, 0, 0, 0};
};

// Pointer routing for the UI: the top-most element under the pointer gets it, within the
// blocks-touches and interactable flags of the CanvasGroups above it.
// Asks for a pointer on this screen that the arrow keys or a controller's left stick move, and
// that Enter, Space or A held presses: it scratches, drags and feeds as a finger does.
class PadPointer : public Component {
public:
    float speed = 700;  // logical pixels a second at full tilt
};

class EventSystem : public Subsystem {
public:
    explicit EventSystem(Runtime& rt) : rt_(rt) {}
    // Is the pointer over a UI element that catches touches? (id: pointer id; any = -1)
    bool IsPointerOverUI(int pointerId = -1) const;
    // The top-most graphic catching the pointer at a screen point, or nullptr.
    Graphic* RaycastUI(Vec2 screen) const;
    // Every UI graphic in draw order (back to front), for rendering and tests.
    std::vector<Graphic*> DrawOrder() const;
    // The same with placement, opacity and clipping, into a list kept by the caller.
    void CollectDrawList(std::vector<UIDrawItem>& out) const;
    void BeforeUpdate() override;
    void OnSceneUnloaded() override;

    // The button, slider, scroll view or input field under the held pointer, if any.
    Component* pressed() const { return pressed_.get(); }
    // The held pointer moved far enough over a scroll view to scroll it (no click on release).
    bool dragging() const { return dragged_; }
    InputField* focusedField() const { return focused_.get(); }

    // Playing with the keys or a controller (engine/ui/navigation.cpp): the controls a finger
    // could press now, in reading order; the one the ring is on (while it still could be), and
    // where the ring and the pad's pointer are drawn when they are shown.
    std::vector<Component*> Focusables() const;
    Component* focused() const;
    void SetFocus(Component* c);  // shows the ring on it (nullptr: none)
    bool FocusRing(Rect2& rect) const;
    bool PadPointerAt(Vec2& at) const;

    // Registration, from the components.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(const Canvas& c);
    void AddPointerListener(Component& c, PointerListener& l);
    void RemovePointerListener(const Component& c);

    static constexpr float kDragThreshold = 8.0f;  // pixels of movement before a press is a drag

private:
    friend class InputField;
    struct Node;
    void SortedCanvases() const;
    template <class Fn>
    void Walk(GameObject& obj, const Node& parent, Fn& fn) const;
    Graphic* RaycastIn(GameObject& obj, const Node& parent, Vec2 p) const;
    void OnPress(Vec2 p);
    void OnHeld(Vec2 p);
    void OnRelease(Vec2 p);
    void RouteKeys();
    bool Reachable(Component& c, Rect2& rect) const;
    void Navigate();
    void MovePadPointer(PadPointer& pointer);

    Runtime& rt_;
    Ref<Component> pressed_;     // button, slider, scroll view or input field being pressed
    Ref<ScrollRect> scroll_;     // the scroll view under the press, which a drag moves
    Ref<InputField> focused_;
    Vec2 pressPos_{0}, lastPos_{0};
    bool dragged_ = false;
    std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<Canvas*> sorted_;  // scratch, reused every frame
    struct Listener {
        Ref<Component> owner;
        PointerListener* listener;
    };
    std::vector<Listener> listeners_;
    std::vector<Listener> listenerScratch_;
    Ref<Component> focus_;          // the control the ring is on
    bool ringShown_ = false;        // the last thing the player did was a step of the keys or pad
    bool pointerShown_ = false;     // the pad's pointer moved or pressed since the last touch
    bool padPressing_ = false;      // the pad holds the pointer down
    bool padConsumedPress_ = false; // the press that is held went to the ring's control
};

}  // namespace engine
