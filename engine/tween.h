#pragma once
// The tweening component: moves (world position), scales (local scale) and turns (z angle)
// objects over game time with a linear or spring ease and an optional loop.
//
// One tween per kind per object: starting a kind that already runs replaces it, unless the new
// one has exactly the same arguments, in which case the new one is dropped. Tweens do not advance
// while their object is hidden, and end with the object.
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class Ease { Linear, Spring };
enum class TweenKind { Move, Scale, Rotate };

// The ease curves, p clamped to 0..1.
float EaseValue(Ease ease, float p);

class TweenSystem {
public:
    struct Tween {
        Ref<GameObject> obj;
        TweenKind kind;
        Vec3 start, end;   // Rotate: Euler angles in degrees
        float duration;
        Ease ease;
        bool loop;
        float elapsed = 0;
        const GameObject* key = nullptr;  // the object as it was when the tween started
    };

    void Start(GameObject& obj, TweenKind kind, Vec3 start, Vec3 end, float duration, Ease ease, bool loop);
    int Count(const GameObject& obj) const;
    bool IsRunning(const GameObject& obj, TweenKind kind) const;
    void StopAll(const GameObject& obj);
    void Advance(float dt);
    void Clear();
    // Reduced motion: every tween lands on its end when it starts (a loop holds still at its end);
    // switching it on lands the running ones too.
    void SetJumpToEnd(bool on);
    bool jumpToEnd() const { return jumpToEnd_; }

private:
    static void Apply(Tween& t, float p);
    void Forget(const Tween& t);
    std::vector<Tween> tweens_;
    // How many tweens each object has, so that starting one on a new object needs no search.
    std::unordered_map<const GameObject*, int> tweened_;
    bool jumpToEnd_ = false;
};

}  // namespace engine
