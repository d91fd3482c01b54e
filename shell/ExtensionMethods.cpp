/*
 * Helpers that place, tween, fade and lock objects. The tween helpers first put the object in its
 * start pose, then pass start and end values to the runtime's tween system. End points given as
 * objects are read once, at the call, so moving those objects later does not redirect a running
 * tween. Helpers that need an image or animator do nothing to an object without one.
 */
#include "shell/ExtensionMethods.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/tween.h"
#include "engine/ui.h"

using engine::Ease;
using engine::TweenKind;

namespace {
engine::TweenSystem& Tweens(engine::GameObject& o) { return o.runtime().tweens(); }

// Adds a CanvasGroup on first need, so EnableDrag works on an object that has none.
engine::CanvasGroup& Group(engine::GameObject& o) {
    auto* g = o.GetComponent<engine::CanvasGroup>();
    return g ? *g : o.AddComponent<engine::CanvasGroup>();
}
}  // namespace

// Activates the object, so it can be called on a hidden one; the start scale is set at once rather
// than left to the tween's first step.
void ExtensionMethods::Popup(Obj& obj, float StartScale, float EndScale, float Duration) {
    obj.SetActive(true);
    obj.transform().SetLocalScale(Vec3(StartScale));
    Tweens(obj).Start(obj, TweenKind::Scale, Vec3(StartScale), Vec3(EndScale), Duration, Ease::Spring, false);
}

void ExtensionMethods::MoveTo(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration) {
    MoveTo(obj, StartPosition.transform().position(), EndPosition.transform().position(), Duration);
}

// The object jumps to StartPosition immediately, wherever it was before the call.
void ExtensionMethods::MoveTo(Obj& obj, Vec3 StartPosition, Vec3 EndPosition, float Duration) {
    obj.transform().SetPosition(StartPosition);
    Tweens(obj).Start(obj, TweenKind::Move, StartPosition, EndPosition, Duration, Ease::Linear, false);
}

void ExtensionMethods::MoveToSpring(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration) {
    MoveToSpring(obj, StartPosition.transform().position(), EndPosition.transform().position(), Duration);
}

void ExtensionMethods::MoveToSpring(Obj& obj, Vec3 StartPosition, Vec3 EndPosition, float Duration) {
    obj.transform().SetPosition(StartPosition);
    Tweens(obj).Start(obj, TweenKind::Move, StartPosition, EndPosition, Duration, Ease::Spring, false);
}

// Starts from the present position, so unlike a plain MoveTo there is no jump.
void ExtensionMethods::ResetPosition(Obj& obj, Vec3 Pos, float time) {
    MoveTo(obj, obj.transform().position(), Pos, time);
}

// Despite the parameter names, the two objects supply their local scales; their positions are not
// used.
void ExtensionMethods::ScaleTo(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration) {
    Vec3 s = StartPosition.transform().localScale();
    Vec3 e = EndPosition.transform().localScale();
    obj.transform().SetLocalScale(s);
    Tweens(obj).Start(obj, TweenKind::Scale, s, e, Duration, Ease::Linear, false);
}

// Turns about z the short way round, leaving x and y as they are. Speed is passed as the tween's
// duration, so a larger value turns more slowly.
void ExtensionMethods::RotateToZ(Obj& obj, float EndAngle, float Speed) {
    Vec3 start = obj.transform().eulerAngles();
    Vec3 end(start.x, start.y, EndAngle);
    // Whole turns are added or removed until the end lies within 180 degrees of the start. From
    // 350 to an EndAngle of 10 the difference is -340, so the end becomes 370 and the object turns
    // 20 degrees forward.
    for (int i = 0; i < 3; ++i) {
        while (end[i] - start[i] > 180.0f) end[i] -= 360.0f;
        while (end[i] - start[i] < -180.0f) end[i] += 360.0f;
    }
    Tweens(obj).Start(obj, TweenKind::Rotate, start, end, Speed, Ease::Linear, false);
}

// The hand is placed before it is activated, so it does not appear at its old position. HideHand
// ends the guide.
void ExtensionMethods::HandGuide(Obj& obj, Obj& StartPositionObject, Obj& EndPositionObject, float Duration) {
    Vec3 s = StartPositionObject.transform().position();
    Vec3 e = EndPositionObject.transform().position();
    obj.transform().SetPosition(s);
    obj.SetActive(true);
    Tweens(obj).Start(obj, TweenKind::Move, s, e, Duration, Ease::Linear, true);
}

// Stops every tween on the object, not just the one HandGuide started, and hides it even when none
// is running.
void ExtensionMethods::HideHand(Obj& obj) {
    if (Tweens(obj).Count(obj) > 0) Tweens(obj).StopAll(obj);
    obj.SetActive(false);
}

// The start alpha is written into the image's colour, leaving red, green and blue alone, before
// the fade towards EndValue begins.
void ExtensionMethods::FadeTo(Obj& obj, float StartValue, float EndValue, float time) {
    auto* img = obj.GetComponent<engine::Image>();
    if (!img) return;
    img->color.a = StartValue;
    img->CrossFadeAlpha(EndValue, time);
}

void ExtensionMethods::SetScale(Obj& obj, float x, float y, float z) { obj.transform().SetLocalScale(Vec3(x, y, z)); }
void ExtensionMethods::SetPosition(Obj& obj, Obj& t) { obj.transform().SetPosition(t.transform().position()); }
void ExtensionMethods::SetPosition(Obj& obj, Vec3 p) { obj.transform().SetPosition(p); }
// Copies the local value, so objects under different parents can end up at different world
// positions.
void ExtensionMethods::SetLocalPosition(Obj& obj, Obj& t) { obj.transform().SetLocalPosition(t.transform().localPosition()); }
void ExtensionMethods::SetLocalPosition(Obj& obj, Vec3 p) { obj.transform().SetLocalPosition(p); }
engine::Vec3 ExtensionMethods::GetPosition(Obj& obj) { return obj.transform().position(); }
engine::Vec3 ExtensionMethods::GetLocalPosition(Obj& obj) { return obj.transform().localPosition(); }
engine::Vec3 ExtensionMethods::GetScale(Obj& obj) { return obj.transform().localScale(); }

// Returns the sum, not the average: two objects of scale 1 give 2 on each axis, and an empty list
// gives zero.
engine::Vec3 ExtensionMethods::GetScale(const std::vector<Obj*>& objs) {
    Vec3 sum(0);
    for (Obj* o : objs) sum += o->transform().localScale();
    return sum;
}

// Measured in the x-y plane: offsets of 3 and 4 give 5, whatever the difference in z.
float ExtensionMethods::GetDistance(Obj& obj, Obj& Target) {
    Vec3 a = obj.transform().position(), b = Target.transform().position();
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Places the object once per call, so following the pointer takes repeated calls; without a main
// camera it stays put.
void ExtensionMethods::FollowMouse(Obj& obj) {
    auto& rt = obj.runtime();
    if (auto* cam = rt.mainCamera())
        obj.transform().SetPosition(cam->ScreenToWorld(Vec3(rt.input.pointer.x, rt.input.pointer.y, 100)));
}

void ExtensionMethods::EnableDrag(Obj& obj, bool Mode) {
    auto& g = Group(obj);
    g.blocksRaycasts = Mode;
    g.interactable = Mode;
}

void ExtensionMethods::EnableDrag(const std::vector<Obj*>& objs, bool Mode) {
    for (Obj* o : objs) EnableDrag(*o, Mode);
}

// Unlike EnableDrag, this adds no CanvasGroup: an object without one is left unchanged.
void ExtensionMethods::SetAlpha(Obj& obj, float AlphaValue) {
    if (auto* g = obj.GetComponent<engine::CanvasGroup>()) g->alpha = AlphaValue;
}

void ExtensionMethods::SetAlpha(const std::vector<Obj*>& objs, float AlphaValue) {
    for (Obj* o : objs) SetAlpha(*o, AlphaValue);
}

// An object without a CanvasGroup reads as 0, the same as a fully transparent one.
float ExtensionMethods::GetAlpha(Obj& obj) {
    auto* g = obj.GetComponent<engine::CanvasGroup>();
    return g ? g->alpha : 0.0f;
}

// Adds the values up, so the result can exceed 1: two objects at 0.75 give 1.5.
float ExtensionMethods::GetAlpha(const std::vector<Obj*>& objs) {
    float sum = 0;
    for (Obj* o : objs) sum += GetAlpha(*o);
    return sum;
}

// Input is blocked even when there is no image to tint. Colr replaces the whole colour, alpha
// included.
void ExtensionMethods::LockWithColor(Obj& obj, engine::Color Colr) {
    EnableDrag(obj, false);
    if (auto* img = obj.GetComponent<engine::Image>()) img->color = Colr;
}

void ExtensionMethods::UnlockWithColor(Obj& obj) {
    EnableDrag(obj, false);
    if (auto* img = obj.GetComponent<engine::Image>()) img->color = engine::Color::White();
}

void ExtensionMethods::SetSprite(Obj& obj, engine::SpriteRef Sprite, bool Setnative) {
    auto* img = obj.GetComponent<engine::Image>();
    if (!img) return;
    img->sprite = std::move(Sprite);
    // Comes after the assignment, so the size is taken with the new sprite in place.
    if (Setnative) img->SetNativeSize();
}

void ExtensionMethods::Play(Obj& obj, const std::string& ClipName) {
    if (auto* anim = obj.GetComponent<engine::Animator>()) anim->Play(ClipName);
}
