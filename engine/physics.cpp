// Stub until the collision world is written.
#include "engine/physics.h"

namespace engine {
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
void Collider::OnEnable() { runtime().physics().Add(this); }
void Collider::OnDisable() { runtime().physics().Remove(this); }
Bounds BoxCollider::bounds() const { return {transform().TransformPoint(center), size * transform().lossyScale() * 0.5f}; }
void Rigidbody::OnEnable() { runtime().physics().Add(this); }
void Rigidbody::OnDisable() { runtime().physics().Remove(this); }
void Collider2D::OnEnable() { runtime().physics().Add(this); }
void Collider2D::OnDisable() { runtime().physics().Remove(this); }
bool BoxCollider2D::OverlapPoint(Vec2 p) const { return worldRect().Contains(p); }
Rect2 BoxCollider2D::worldRect() const { return {}; }
bool PolygonCollider2D::OverlapPoint(Vec2) const { return false; }
Rect2 PolygonCollider2D::worldRect() const { return {}; }
bool PhysicsWorld::Raycast(Vec3, Vec3, RaycastHit&, float, int) const { return false; }
Collider2D* PhysicsWorld::OverlapPoint(Vec2) const { return nullptr; }
std::vector<Collider2D*> PhysicsWorld::colliders2D() const { return colliders2D_; }
void PhysicsWorld::IgnoreLayerCollision(int, int, bool) {}
bool PhysicsWorld::LayersCollide(int, int) const { return true; }
void PhysicsWorld::FixedStep(float) {}
void PhysicsWorld::Add(Collider* c) { colliders_.push_back(c); }
void PhysicsWorld::Remove(Collider* c) { std::erase(colliders_, c); }
void PhysicsWorld::Add(Rigidbody* b) { bodies_.push_back(b); }
void PhysicsWorld::Remove(Rigidbody* b) { std::erase(bodies_, b); }
void PhysicsWorld::Add(Collider2D* c) { colliders2D_.push_back(c); }
void PhysicsWorld::Remove(Collider2D* c) { std::erase(colliders2D_, c); }
}  // namespace engine
