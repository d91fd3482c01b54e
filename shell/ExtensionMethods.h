#pragma once
// Small stateless helpers with which the screens move, scale, turn, fade, show and configure
// objects. The animated ones hand the work to the tweening component and return at once; no
// helper reports when an animation ends (a caller that must act afterwards schedules its own
// timed call).
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render.h"

class ExtensionMethods {
public:
    using Obj = engine::GameObject;
    using Vec3 = engine::Vec3;

    // ---- animated
    // Shows obj, sets its scale to StartScale at once, then springs it to EndScale.
    static void Popup(Obj& obj, float StartScale, float EndScale, float Duration);
    static void MoveTo(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration);
    static void MoveTo(Obj& obj, Vec3 StartPosition, Vec3 EndPosition, float Duration);
    static void MoveToSpring(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration);
    static void MoveToSpring(Obj& obj, Vec3 StartPosition, Vec3 EndPosition, float Duration);
    static void ResetPosition(Obj& obj, Vec3 Pos, float time);
    static void ScaleTo(Obj& obj, Obj& StartPosition, Obj& EndPosition, float Duration);
    // Turns the z angle to EndAngle over Speed seconds, the shorter way round.
    static void RotateToZ(Obj& obj, float EndAngle, float Speed);
    // A looping move from one marker to another, shown, until HideHand.
    static void HandGuide(Obj& obj, Obj& StartPositionObject, Obj& EndPositionObject, float Duration);
    static void HideHand(Obj& obj);
    static void FadeTo(Obj& obj, float StartValue, float EndValue, float time);

    // ---- immediate
    static void SetScale(Obj& obj, float ScaleX, float ScaleY, float ScaleZ);
    static void SetPosition(Obj& obj, Obj& TargetPosObj);
    static void SetPosition(Obj& obj, Vec3 TargetPosition);
    static void SetLocalPosition(Obj& obj, Obj& TargetPosObj);
    static void SetLocalPosition(Obj& obj, Vec3 TargetPosition);
    static Vec3 GetPosition(Obj& obj);
    static Vec3 GetLocalPosition(Obj& obj);
    static Vec3 GetScale(Obj& obj);
    static Vec3 GetScale(const std::vector<Obj*>& objs);
    // Distance of the two world positions in the x-y plane.
    static float GetDistance(Obj& obj, Obj& Target);
    static void FollowMouse(Obj& obj);
    // Adds a UI group when missing; both its flags := Mode.
    static void EnableDrag(Obj& obj, bool Mode);
    static void EnableDrag(const std::vector<Obj*>& objs, bool Mode);
    // The object must carry a UI group.
    static void SetAlpha(Obj& obj, float AlphaValue);
    static void SetAlpha(const std::vector<Obj*>& objs, float AlphaValue);
    static float GetAlpha(Obj& obj);
    static float GetAlpha(const std::vector<Obj*>& objs);
    static void LockWithColor(Obj& obj, engine::Color Colr);
    // Restores opaque white. Like LockWithColor it leaves both UI-group flags off: no screen
    // unlocks through it, and turning touches back on is the caller's choice (EnableDrag).
    static void UnlockWithColor(Obj& obj);
    static void SetSprite(Obj& obj, engine::SpriteRef Sprite, bool Setnative);
    static void Play(Obj& obj, const std::string& ClipName);
};
