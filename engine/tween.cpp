#include "engine/tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

float EaseValue(Ease ease, float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    if (ease == Ease::Linear) return p;
    if (p >= 1.0f) return 1.0f;
    float s = std::sin(kPi * p * (0.2f + 2.5f * p * p * p)) * std::pow(1.0f - p, 2.2f) + p;
    return s * (1.0f + 1.2f * (1.0f - p));
}

void TweenSystem::Start(GameObject& obj, TweenKind kind, Vec3 start, Vec3 end, float duration, Ease ease,
                        bool loop) {
    // Most objects have no tween yet (a tank full of fish popping up): no need to look.
    if (auto n = tweened_.find(&obj); n != tweened_.end() && n->second > 0) {
        for (auto it = tweens_.begin(); it != tweens_.end(); ++it) {
            if (it->obj.get() != &obj || it->kind != kind) continue;
            if (it->start == start && it->end == end && it->duration == duration && it->ease == ease &&
                it->loop == loop)
                return;  // the same tween is already running
            Forget(*it);
            tweens_.erase(it);
            break;
        }
    }
    tweens_.push_back({Ref<GameObject>(obj), kind, start, end, duration, ease, loop, 0, &obj});
    ++tweened_[&obj];
    // A zero-length tween lands at once; under reduced motion every tween does, loops included.
    if (jumpToEnd_) {
        Apply(tweens_.back(), 1);
        Forget(tweens_.back());
        tweens_.pop_back();
    } else if (duration <= 0) {
        Apply(tweens_.back(), 1);
        if (!loop) Forget(tweens_.back()), tweens_.pop_back();
    }
}

void TweenSystem::Forget(const Tween& t) {
    auto n = tweened_.find(t.key);
    if (n != tweened_.end() && --n->second <= 0) tweened_.erase(n);
}

void TweenSystem::Clear() {
    tweens_.clear();
    tweened_.clear();
}

int TweenSystem::Count(const GameObject& obj) const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [&](const Tween& t) { return t.obj.get() == &obj; }));
}

bool TweenSystem::IsRunning(const GameObject& obj, TweenKind kind) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.obj.get() == &obj && t.kind == kind; });
}

void TweenSystem::StopAll(const GameObject& obj) {
    std::erase_if(tweens_, [&](const Tween& t) {
        if (t.obj.get() != &obj) return false;
        Forget(t);
        return true;
    });
}

void TweenSystem::SetJumpToEnd(bool on) {
    jumpToEnd_ = on;
    if (!on) return;
    for (Tween& t : tweens_) Apply(t, 1);
    Clear();
}

void TweenSystem::Apply(Tween& t, float p) {
    GameObject* o = t.obj.get();
    if (!o) return;
    float f = EaseValue(t.ease, p);
    Vec3 v = t.start + (t.end - t.start) * f;
    if (p >= 1.0f) v = t.end;
    switch (t.kind) {
        case TweenKind::Move: o->transform().SetPosition(v); break;
        case TweenKind::Scale: o->transform().SetLocalScale(v); break;
        case TweenKind::Rotate: o->transform().SetEulerAngles(v); break;
    }
}

void TweenSystem::Advance(float dt) {
    // Index loop: applying a value never starts tweens, but keep it robust to growth anyway.
    // The tweens that go on are moved down over the finished ones in one pass (many tweens end
    // in the same frame: erasing them one by one would cost the square of their number).
    size_t kept = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        GameObject* o = t.obj.get();
        bool done = !o || o->IsDestroying();
        if (!done && o->activeInHierarchy()) {
            t.elapsed += dt;
            float p = t.duration > 0 ? t.elapsed / t.duration : 1.0f;
            // Frame times summed in float fall a hair short of the duration; finish on time anyway.
            if (p >= 1.0f - 1e-5f) {
                Apply(t, 1.0f);
                if (t.loop) {
                    t.elapsed = 0;
                    Apply(t, 0.0f);
                } else {
                    done = true;
                }
            } else {
                Apply(t, p);
            }
        }
        if (done) {
            Forget(tweens_[i]);
            continue;
        }
        if (kept != i) tweens_[kept] = std::move(tweens_[i]);
        ++kept;
    }
    tweens_.resize(kept);
}

}  // namespace engine
