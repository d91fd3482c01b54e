#pragma once
// Small collision world, stepped at the fixed step.
//
// 3D: box colliders (world-space axis-aligned bounds, trigger flag; tag and layer are the
// object's), rigid bodies with gravity, mass and coming to rest on a solid collider below, ray
// casts against a layer mask, and trigger-enter once per start of contact between two colliders
// of which one is a trigger. Contacts found during the step are delivered after it, so a handler
// may destroy what it touched.
// 2D: box and polygon colliders in the x-y plane found at a point, and trigger areas whose stay
// event runs every physics step while their outline overlaps another 2D collider's outline
// (turned with their objects: a wedge of a turning wheel touches only what it really covers).
//
// The rules in detail:
// - Trigger contacts: any two enabled colliders on different objects (and not on the same rigid
//   body) whose layers collide, at least one of them a trigger, and whose world bounds overlap.
//   No rigid body is needed. Enter goes to the enabled components of both colliders' objects
//   and of their rigid bodies' objects (when those differ), once per start of contact; a
//   collider that is switched off and on again starts its contacts afresh. A contact whose
//   other collider is already being destroyed is not delivered.
// - Bodies: velocity += gravity * dt (when useGravity), then the body moves. A body's solid
//   (non-trigger) colliders stop on top of the first solid collider of another body or object
//   below them whose layer collides; the body then rests (velocity 0, sleeping). There is no
//   other collision response: bodies pass through each other sideways and upwards.
// - Ray casts hit triggers too. A ray that starts inside a box hits it at distance 0.
// - Gravity and the layer matrix belong to the running scene: a scene load resets both (each
//   scene sets its own at its start).
// Box bounds follow the object's rotation (the axis-aligned box around the turned box).
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    // World-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;
    // The rigid body on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    uint64_t contactId_ = 0;  // fresh on every enable
};

class BoxCollider : public Collider {
public:
    Vec3 center{0};  // local
    Vec3 size{1};    // local
    Bounds bounds() const override;
};

class Rigidbody : public Component {
public:
    bool useGravity = true;
    bool isKinematic = false;
    float mass = 1;
    Vec3 velocity{0};
    bool sleeping = false;  // came to rest on a solid collider
    Quat rotation() const { return transform().rotation(); }
    void SetRotation(Quat q) { transform().SetRotation(q); }
    Vec3 position() const { return transform().position(); }
    void SetPosition(Vec3 p) { transform().SetPosition(p); }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    // Scratch of the physics step: the union of this body's solid colliders.
    int64_t solidStep_ = -1;
    Bounds solidBounds_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    float distance = 0;
};

struct Rect2 {
    Vec2 min{0}, max{0};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool Overlaps(const Rect2& o) const { return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y; }
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    virtual bool OverlapPoint(Vec2 worldPoint) const = 0;
    virtual Rect2 worldRect() const = 0;
    // The outline in world x-y, in order (replaces what `out` held).
    virtual void WorldOutline(std::vector<Vec2>& out) const = 0;
    // Do the outlines of the two colliders overlap (touching counts)?
    static bool Overlap(const Collider2D& a, const Collider2D& b);
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 offset{0};
    Vec2 size{1};
    bool OverlapPoint(Vec2 p) const override;
    Rect2 worldRect() const override;
    void WorldOutline(std::vector<Vec2>& out) const override;
};

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  // local, in order
    bool OverlapPoint(Vec2 p) const override;
    Rect2 worldRect() const override;
    void WorldOutline(std::vector<Vec2>& out) const override;
};

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Runtime& rt) : rt_(rt) {}
    Vec3 gravity{0, -9.81f, 0};

    // The nearest collider whose layer is in the mask that the ray from origin along dir hits.
    bool Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = ~0) const;
    // The 2D collider at a point; with several, the one drawn on top (highest sorting order of
    // a sprite on its object), else the newest.
    Collider2D* OverlapPoint(Vec2 p) const;
    std::vector<Collider2D*> colliders2D() const;

    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;

    void FixedStep(float dt) override;
    void OnSceneUnloaded() override;

    // Registration, from the components.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void Add(Collider2D* c);
    void Remove(Collider2D* c);

private:
    // One collider's world box for the current step.
    struct Entry {
        Vec3 min, max;
        Collider* collider;
        Rigidbody* body;  // resolved for solid colliders only (bodies step)
        int layer;
    };
    struct SortKey {
        float minX;
        int entry;
    };
    struct LayerGroup {
        std::vector<int> entries;
        bool anyTrigger = false;
    };
    struct PairKey {
        uint64_t a;  // contact ids, a < b
        uint64_t b;
        bool operator==(const PairKey&) const = default;
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    void StepBodies(float dt);
    void FindTriggerContacts();
    void PairsWithin(const LayerGroup& g);
    void PairsAcross(const LayerGroup& a, const LayerGroup& b);
    void Consider(int ea, int eb);
    void DeliverEnters();
    void FindAndDeliverStays2D();

    Runtime& rt_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider2D*> colliders2D_;
    uint32_t ignore_[32] = {};
    uint64_t nextContactId_ = 1;
    int64_t stepCount_ = 0;
    std::vector<PairKey> contacts_;  // trigger contacts touching at the end of the last step
    // Scratch reused by every step, so a step allocates nothing once warmed up.
    std::vector<Entry> entries_;
    LayerGroup groups_[32];
    std::vector<SortKey> sorted_;
    std::vector<int> wide_;
    std::vector<float> widths_;
    std::vector<PairKey> current_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> enters_;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> stays_;
};

}  // namespace engine
