#pragma once
// Game objects, their transforms and components, and weak references to them.
//
// Sections: Object and Ref · Transform · GameObject · Component
//
// Lifetimes: objects and components are owned by the Runtime. Destroy() marks them; they are
// removed at the end of the frame, after which every Ref to them reads empty. Never keep a raw
// pointer to either past the current call; keep a Ref.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {

class Runtime;
class GameObject;
class Component;
class Collider;
class Collider2D;

// ---- Object and Ref ------------------------------------------------------------------------

struct Lifetime {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    const std::weak_ptr<Lifetime>& LifeToken() const { return weak_; }
    bool IsAlive() const { return life_->alive; }

protected:
    void Kill() { life_->alive = false; }

private:
    std::shared_ptr<Lifetime> life_;
    std::weak_ptr<Lifetime> weak_{life_};
};

// A weak reference: reads empty (nullptr) once its target has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Object*>(p)->LifeToken();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const {
        if (!ptr_) return nullptr;
        auto l = life_.lock();
        return (l && l->alive) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; life_.reset(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<Lifetime> life_;
};

// ---- Transform -----------------------------------------------------------------------------

// Position, rotation and scale relative to the parent. World values compose the parents'.
// Scale composes per axis (no skew), which is all the game needs.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const;

    // Re-parents; with keepWorld the world position, rotation and scale stay as they were.
    void SetParent(GameObject* parent, bool keepWorld = true);
    // Place among the parent's children (0 first; children draw and lay out in this order).
    // SetSiblingIndex clamps to the children there are; a root object has index 0.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    Vec3 localPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p) { localPos_ = p; }
    Quat localRotation() const { return localRot_; }
    void SetLocalRotation(Quat q) { localRot_ = q; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(Vec3 deg) { SetRotation(QuatFromEuler(deg)); }
    Vec3 localEulerAngles() const { return EulerFromQuat(localRot_); }
    void SetLocalEulerAngles(Vec3 deg) { localRot_ = QuatFromEuler(deg); }

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // World position, rotation and scale in one walk up the parents.
    Pose WorldPose() const;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPos_{0};
    Quat localRot_{1, 0, 0, 0};
    Vec3 localScale_{1};
};

// ---- GameObject ----------------------------------------------------------------------------

class GameObject : public Object {
public:
    GameObject(Runtime& rt, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Runtime& runtime() const { return rt_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    uint64_t id() const { return id_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Shows or hides the object; components get OnEnable/OnDisable as their effective state changes.
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    // Adds a component. `init` runs before Awake so a scene set-up can fill the fields that
    // Awake reads. Inside a build batch (scene building, Instantiate) Awake waits for the batch.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T& AddComponentWith(const std::function<void(T&)>& init);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds a descendant by name (depth first), or nullptr.
    GameObject* FindChild(const std::string& childName) const;

private:
    friend class Runtime;
    friend class Transform;
    Component& Attach(std::unique_ptr<Component> c, const std::function<void(Component&)>& init);
    Runtime& rt_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t id_ = 0;
    mutable uint64_t activeVersion_ = 0;
    mutable bool activeCached_ = false;
    bool active_ = true;
    bool destroying_ = false;
    bool survives_ = false;
};

// ---- Component -----------------------------------------------------------------------------

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Runtime& runtime() const { return owner_->runtime(); }
    const std::string& name() const { return owner_->name; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }
    bool IsDestroying() const { return destroying_ || owner_->IsDestroying(); }

    template <class T>
    T* GetComponent() const { return owner_->GetComponent<T>(); }

    // Lifecycle, called by the runtime. Start, Update and FixedUpdate left as they are here tell
    // the runtime so when it first calls them, and it calls them no more for any component of
    // that type (an override never calls these).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() { plainStart_ = true; }
    virtual void Update() { plainUpdate_ = true; }
    virtual void FixedUpdate() { plainFixedUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay2D(Collider2D& other) {}

    // Timed calls by operation name on the game clock. Only registered operations may be named;
    // naming another is a programming fault (it throws when the runtime is strict, as in tests).
    void Invoke(const std::string& op, float delaySeconds);
    void CancelInvoke(const std::string& op);
    void CancelInvoke();
    bool IsInvoking(const std::string& op) const;
    // Runs a registered operation now.
    void CallOperation(const std::string& op);
    bool HasOperation(const std::string& op) const { return ops_.count(op) > 0; }

protected:
    void RegisterOperation(const std::string& op, std::function<void()> fn) { ops_[op] = std::move(fn); }

private:
    friend class Runtime;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    std::unordered_map<std::string, std::function<void()>> ops_;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyCalled_ = false;  // OnDestroy delivered (the removal pass may go round again)
    bool destroying_ = false;
    bool plainStart_ = false, plainUpdate_ = false, plainFixedUpdate_ = false;  // the ones above ran
};

}  // namespace engine

#include "engine/object_inl.h"
