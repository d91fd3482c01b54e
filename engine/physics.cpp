// The collision world. Sections: colliders · 2D colliders · queries · the step (bodies, trigger
// contacts, 2D stays) · delivery.
//
// The trigger search groups colliders by layer and only looks at layer pairs that collide, so
// the tank's thousand fish colliders (layer 12, which ignores itself) are only ever tested
// against the few pellets and solids of other layers. Across two groups the smaller one is
// sorted on x and the larger one queries it; within a group a sort-and-sweep on x is used.
#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"

namespace engine {
namespace {

// Slack for the landing test, so a body put exactly on a surface still counts as touching it when
// rounding shifts its underside slightly.
constexpr float kRestEpsilon = 1e-4f;

// The comparisons include equality, so boxes that just touch, such as 0..1 and 1..2 on an axis,
// overlap.
bool Overlap3(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

Rect2 RectAround(const Transform& t, const Vec2* pts, size_t n) {
    // Starts inside out, so the first point sets both corners.
    Rect2 r{Vec2(std::numeric_limits<float>::max()), Vec2(-std::numeric_limits<float>::max())};
    for (size_t i = 0; i < n; ++i) {
        Vec3 w = t.TransformPoint(Vec3(pts[i], 0));
        r.min = glm::min(r.min, Vec2(w));
        r.max = glm::max(r.max, Vec2(w));
    }
    if (n == 0) r = {};
    return r;
}

// World position, rotation and scale of a transform, composed in one walk down from its root
// (the transform's own accessors each walk up again, which adds up for a thousand colliders).
struct WorldPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

WorldPose PoseOf(const Transform& t) {
    const Transform* chain[16];
    int n = 0;
    for (const Transform* c = &t; c; c = c->parent() ? &c->parent()->transform() : nullptr) {
        if (n == 16) return {t.position(), t.rotation(), t.lossyScale()};  // unusually deep: the slow way
        chain[n++] = c;
    }
    WorldPose w;
    for (int i = n - 1; i >= 0; --i) {
        const Transform& c = *chain[i];
        // Position comes first because it needs the rotation and scale gathered from the
        // ancestors, before this level's own are multiplied in.
        w.position = w.position + w.rotation * (w.scale * c.localPosition());
        w.rotation = w.rotation * c.localRotation();
        w.scale = w.scale * c.localScale();
    }
    return w;
}

// The point in the collider object's own plane coordinates.
Vec2 ToLocal2D(const Transform& t, Vec2 p) { return Vec2(t.InverseTransformPoint(Vec3(p, t.position().z))); }

}  // namespace

// ---- colliders

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }
// The world's list holds a collider from OnEnable to OnDisable, so disabled ones take no part in
// queries or steps.
void Collider::OnEnable() { runtime().physics().Add(this); }
void Collider::OnDisable() { runtime().physics().Remove(this); }

Bounds BoxCollider::bounds() const {
    WorldPose w = PoseOf(transform());
    // The absolute value keeps the half sizes positive under a mirroring (negative) scale.
    Vec3 half = glm::abs(size * w.scale) * 0.5f;
    glm::mat3 r = glm::mat3_cast(w.rotation);
    Vec3 ext(0);
    // Gives the axis-aligned box around the rotated one: each world axis sums the reach of the
    // three box axes along it. A cube with half size 1 turned 45 degrees about y reaches 0.707 +
    // 0.707 = 1.414 in x.
    for (int col = 0; col < 3; ++col) ext += glm::abs(r[col]) * half[col];
    return {w.position + w.rotation * (w.scale * center), ext};
}

void Rigidbody::OnEnable() { runtime().physics().Add(this); }
void Rigidbody::OnDisable() { runtime().physics().Remove(this); }

// ---- 2D colliders

void Collider2D::OnEnable() { runtime().physics().Add(this); }
void Collider2D::OnDisable() { runtime().physics().Remove(this); }

bool BoxCollider2D::OverlapPoint(Vec2 p) const {
    // Testing in the object's own space means rotation and scale are already undone, so a plain
    // comparison with the half size is enough. Points on the edge count as inside.
    Vec2 local = ToLocal2D(transform(), p) - offset;
    Vec2 half = glm::abs(size) * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

Rect2 BoxCollider2D::worldRect() const {
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {offset + Vec2(-h.x, -h.y), offset + Vec2(h.x, -h.y), offset + Vec2(h.x, h.y),
                       offset + Vec2(-h.x, h.y)};
    return RectAround(transform(), corners, 4);
}

bool PolygonCollider2D::OverlapPoint(Vec2 p) const {
    if (points.size() < 3) return false;
    Vec2 q = ToLocal2D(transform(), p);
    bool inside = false;
    // Even-odd test: counts the edges crossed by a ray from the point towards +x. With j starting
    // at the last point, the closing edge is included. In the square 0..2, the point (1, 1)
    // crosses only the edge at x = 2, so it is inside.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vec2& a = points[i];
        const Vec2& b = points[j];
        // The first condition lets through edges with one end above the point's height and the
        // other at or below it. Horizontal edges are thereby left out, so the division cannot be
        // by zero, and a corner at the point's height is not counted twice as the ray passes
        // through.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

Rect2 PolygonCollider2D::worldRect() const { return RectAround(transform(), points.data(), points.size()); }

namespace {
void OutlineOf(const Transform& t, const Vec2* pts, size_t n, std::vector<Vec2>& out) {
    out.clear();
    for (size_t i = 0; i < n; ++i) out.emplace_back(t.TransformPoint(Vec3(pts[i], 0)));
}

bool InsideOutline(const std::vector<Vec2>& poly, Vec2 q) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2& a = poly[i];
        const Vec2& b = poly[j];
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Positive when b lies left of the line from o to a, negative when right, zero when on it.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool SegmentsMeet(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    // Two segments cross properly when the ends of each lie on opposite sides of the other. For
    // (0,0)-(2,2) and (0,2)-(2,0) the values are -4, 4, 4, -4, so they meet.
    float d1 = Cross(q1, q2, p1), d2 = Cross(q1, q2, p2), d3 = Cross(p1, p2, q1), d4 = Cross(p1, p2, q2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](Vec2 a, Vec2 b, Vec2 c) {
        return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
               c.y <= std::max(a.y, b.y);
    };
    // A zero means an end lies on the other segment's line; it counts as a touch if it also falls
    // within that segment's extent. This covers shared corners and overlapping collinear edges.
    return (d1 == 0 && onSegment(q1, q2, p1)) || (d2 == 0 && onSegment(q1, q2, p2)) ||
           (d3 == 0 && onSegment(p1, p2, q1)) || (d4 == 0 && onSegment(p1, p2, q2));
}
}  // namespace

void BoxCollider2D::WorldOutline(std::vector<Vec2>& out) const {
    Vec2 h = size * 0.5f;
    Vec2 corners[4] = {offset + Vec2(-h.x, -h.y), offset + Vec2(h.x, -h.y), offset + Vec2(h.x, h.y),
                       offset + Vec2(-h.x, h.y)};
    OutlineOf(transform(), corners, 4, out);
}

void PolygonCollider2D::WorldOutline(std::vector<Vec2>& out) const {
    OutlineOf(transform(), points.data(), points.size(), out);
}

bool Collider2D::Overlap(const Collider2D& a, const Collider2D& b) {
    // The cheap rectangle test comes first because the exact one compares every edge of a with
    // every edge of b.
    if (!a.worldRect().Overlaps(b.worldRect())) return false;
    // Kept between calls to avoid allocating for each pair; OutlineOf clears them before filling.
    thread_local std::vector<Vec2> pa, pb;
    a.WorldOutline(pa);
    b.WorldOutline(pb);
    if (pa.size() < 3 || pb.size() < 3) return false;
    for (size_t i = 0; i < pa.size(); ++i)
        for (size_t j = 0; j < pb.size(); ++j)
            if (SegmentsMeet(pa[i], pa[(i + 1) % pa.size()], pb[j], pb[(j + 1) % pb.size()])) return true;
    // If no edges meet, the shapes are either apart or one lies wholly within the other, so one
    // corner of each settles it.
    return InsideOutline(pb, pa[0]) || InsideOutline(pa, pb[0]);
}

// ---- queries

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask) const {
    float len = glm::length(dir);
    if (len <= 0) return false;
    // With a unit direction, the ray parameter, maxDistance and hit.distance are all world
    // distances.
    Vec3 d = dir / len;
    bool found = false;
    float best = maxDistance;
    for (Collider* c : colliders_) {
        if (c->IsDestroying()) continue;
        int layer = c->gameObject().layer;
        // The mask has bits for layers 0 to 31, so colliders outside that range are not hit;
        // shifting by such a layer would be undefined.
        if (layer < 0 || layer > 31 || !((static_cast<uint32_t>(layerMask) >> layer) & 1u)) continue;
        Bounds b = c->bounds();
        Vec3 mn = b.Min(), mx = b.Max();
        // tmin..tmax is the stretch of ray inside every slab checked so far; it starts at the best
        // hit, so farther boxes drop out early. From x = 0 along +x, a box spanning 4..6 narrows
        // it to start at 4. An origin inside the box gives distance 0.
        float tmin = 0, tmax = best;
        bool miss = false;
        for (int i = 0; i < 3 && !miss; ++i) {
            // A ray parallel to this pair of faces would divide by nearly zero; it can hit only if
            // its origin already lies between them.
            if (std::fabs(d[i]) < 1e-12f) {
                if (origin[i] < mn[i] || origin[i] > mx[i]) miss = true;
                continue;
            }
            float t1 = (mn[i] - origin[i]) / d[i];
            float t2 = (mx[i] - origin[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) miss = true;
        }
        // On equal distances the collider registered earlier is kept.
        if (miss || tmin > best || (found && tmin >= best)) continue;
        found = true;
        best = tmin;
        hit.collider = c;
        hit.distance = tmin;
        hit.point = origin + d * tmin;
    }
    return found;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 p) const {
    Collider2D* best = nullptr;
    std::pair<int, int> bestRank{0, 0};
    for (Collider2D* c : colliders2D_) {
        if (c->IsDestroying() || !c->OverlapPoint(p)) continue;
        const GameObject& o = c->gameObject();
        SpriteRenderer* sr = o.GetComponent<SpriteRenderer>();
        if (!sr) sr = o.GetComponentInChildren<SpriteRenderer>();
        // Pairs compare the sorting layer first and the order within it second, so the front
        // sprite wins. A collider without a sprite gets the lowest possible rank but can still be
        // returned.
        std::pair<int, int> rank = sr ? std::pair{SortingLayers::Index(sr->sortingLayerName), sr->sortingOrder}
                                      : std::pair{std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        // Later colliders are newer: on a tie the newest wins.
        if (!best || rank >= bestRank) {
            best = c;
            bestRank = rank;
        }
    }
    return best;
}

// Returns a copy, so colliders that register or leave do not disturb a caller's loop.
std::vector<Collider2D*> PhysicsWorld::colliders2D() const { return colliders2D_; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        // Both rows are written to keep the matrix symmetric, since LayersCollide reads only one
        // of them.
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return !((ignore_[a] >> b) & 1u);
}

void PhysicsWorld::OnSceneUnloaded() {
    gravity = Vec3(0, -9.81f, 0);
    // Clears the ignore bits, so all layers collide again; the collider lists stay as they are.
    for (uint32_t& row : ignore_) row = 0;
}

void PhysicsWorld::Add(Collider* c) {
    // A fresh id each time the collider is registered, so one that is disabled and enabled again
    // does not match its earlier contacts and can enter them anew.
    c->contactId_ = nextContactId_++;
    colliders_.push_back(c);
}
void PhysicsWorld::Remove(Collider* c) { std::erase(colliders_, c); }
void PhysicsWorld::Add(Rigidbody* b) { bodies_.push_back(b); }
void PhysicsWorld::Remove(Rigidbody* b) { std::erase(bodies_, b); }
void PhysicsWorld::Add(Collider2D* c) { colliders2D_.push_back(c); }
void PhysicsWorld::Remove(Collider2D* c) { std::erase(colliders2D_, c); }

// ---- the step

void PhysicsWorld::FixedStep(float dt) {
    // Advanced before the bodies move, because StepBodies compares it with solidStep_ to tell
    // whether a body's solidBounds_ belong to this step.
    ++stepCount_;
    StepBodies(dt);
    FindTriggerContacts();
    // Handlers run only now, after the whole step: they may destroy what they touched.
    DeliverEnters();
    FindAndDeliverStays2D();
}

void PhysicsWorld::StepBodies(float dt) {
    // The solid boxes of this step; a body that moves carries its own boxes along, so a body
    // that lands on another one later in the list sees it where it is now.
    entries_.clear();
    for (Collider* c : colliders_) {
        if (c->isTrigger || c->IsDestroying()) continue;
        Bounds b = c->bounds();
        Rigidbody* rb = c->attachedRigidbody();
        entries_.push_back({b.Min(), b.Max(), c, rb, c->gameObject().layer});
        if (!rb) continue;
        // The first solid collider of a body this step replaces its old box; further ones widen it
        // to enclose them all.
        if (rb->solidStep_ != stepCount_) {
            rb->solidStep_ = stepCount_;
            rb->solidBounds_ = b;
        } else {
            Vec3 mn = glm::min(rb->solidBounds_.Min(), b.Min()), mx = glm::max(rb->solidBounds_.Max(), b.Max());
            rb->solidBounds_ = {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
        }
    }

    for (Rigidbody* rb : bodies_) {
        if (rb->isKinematic || rb->IsDestroying()) continue;
        // Velocity changes before the move uses it: from rest, with gravity -9.81 and dt 0.02, the
        // body reaches -0.196 and drops about 0.0039 in this step.
        if (rb->useGravity) rb->velocity += gravity * dt;
        Vec3 delta = rb->velocity * dt;
        if (delta == Vec3(0)) continue;
        bool rested = false;
        // Solids stop downward motion only; sideways and upward moves pass unchecked. A body
        // without a solid collider of this step falls freely.
        if (rb->solidStep_ == stepCount_ && delta.y < 0) {
            Vec3 mn = rb->solidBounds_.Min(), mx = rb->solidBounds_.Max();
            float bestTop = -std::numeric_limits<float>::infinity();
            // The body's layer for the matrix is that of its first solid collider.
            int bodyLayer = 0;
            for (const Entry& e : entries_)
                if (e.body == rb) {
                    bodyLayer = e.layer;
                    break;
                }
            for (const Entry& e : entries_) {
                if (e.body == rb || !LayersCollide(bodyLayer, e.layer)) continue;
                // Strict limits in x and z: a box whose side merely touches the body's side does
                // not hold it up.
                if (e.min.x >= mx.x || e.max.x <= mn.x || e.min.z >= mx.z || e.max.z <= mn.z) continue;
                float top = e.max.y;
                // Accepts a top that the underside passes during this step, so a fast fall does
                // not skip a thin box. With the underside at 1.0 and a move of -0.3, a top at 0.8
                // qualifies and the move is cut to -0.2. The highest such top wins.
                if (top <= mn.y + kRestEpsilon && top > mn.y + delta.y - kRestEpsilon && top > bestTop) bestTop = top;
            }
            if (bestTop > -std::numeric_limits<float>::infinity()) {
                delta.y = bestTop - mn.y;
                // Sideways speed is cleared too, though the sideways part of this step's move
                // still happens.
                rb->velocity = Vec3(0);
                rested = true;
            }
        }
        rb->sleeping = rested;
        Transform& t = rb->transform();
        t.SetPosition(t.position() + delta);
        if (rb->solidStep_ == stepCount_) {
            rb->solidBounds_.center += delta;
            // Shifts the body's entries along with it, so bodies later in the list test against
            // its new place.
            for (Entry& e : entries_)
                if (e.body == rb) e.min += delta, e.max += delta;
        }
    }
}

void PhysicsWorld::FindTriggerContacts() {
    entries_.clear();
    for (auto& g : groups_) {
        g.entries.clear();
        g.anyTrigger = false;
    }
    for (Collider* c : colliders_) {
        if (c->IsDestroying()) continue;
        // The layer is an index into groups_, so values outside 0..31 are counted with the nearest
        // end.
        int layer = std::clamp(c->gameObject().layer, 0, 31);
        Bounds b = c->bounds();
        groups_[layer].entries.push_back(static_cast<int>(entries_.size()));
        groups_[layer].anyTrigger |= c->isTrigger;
        // The body is left null because this search looks it up in Consider, just for pairs that
        // overlap.
        entries_.push_back({b.Min(), b.Max(), c, nullptr, layer});
    }

    current_.clear();
    enters_.clear();
    for (int la = 0; la < 32; ++la) {
        const LayerGroup& a = groups_[la];
        if (a.entries.empty()) continue;
        // Starting at la visits each pair of layers once. Pairs of groups without a trigger are
        // skipped, as they can yield no contact.
        for (int lb = la; lb < 32; ++lb) {
            const LayerGroup& b = groups_[lb];
            if (b.entries.empty() || !LayersCollide(la, lb) || !(a.anyTrigger || b.anyTrigger)) continue;
            if (la == lb) PairsWithin(a);
            else PairsAcross(a, b);
        }
    }
    // Consider searches contacts_ by bisection, so the list must be sorted before it becomes the
    // previous step's. The swap waits until all pairs are done because they are compared with the
    // old list. A pair that has separated drops out and will enter again when it next meets.
    std::sort(current_.begin(), current_.end());
    contacts_.swap(current_);
}

void PhysicsWorld::PairsWithin(const LayerGroup& g) {
    sorted_.clear();
    for (int e : g.entries) sorted_.push_back({entries_[e].min.x, e});
    std::sort(sorted_.begin(), sorted_.end(), [](const SortKey& x, const SortKey& y) { return x.minX < y.minX; });
    for (size_t i = 0; i < sorted_.size(); ++i) {
        const Entry& a = entries_[sorted_[i].entry];
        // Sorted by left edge, the scan can stop at the first box that starts beyond a's right
        // edge. With spans 0..2, 1..3 and 5..6, the first box is tested against the second and
        // stops at the third.
        for (size_t j = i + 1; j < sorted_.size() && sorted_[j].minX <= a.max.x; ++j) Consider(sorted_[i].entry, sorted_[j].entry);
    }
}

void PhysicsWorld::PairsAcross(const LayerGroup& ga, const LayerGroup& gb) {
    const LayerGroup& small = ga.entries.size() <= gb.entries.size() ? ga : gb;
    const LayerGroup& large = &small == &ga ? gb : ga;

    // A few wide boxes (the sand, a floor) would make every query scan the whole sorted list;
    // they are tested one by one instead.
    widths_.clear();
    for (int e : small.entries) widths_.push_back(entries_[e].max.x - entries_[e].min.x);
    auto mid = widths_.begin() + static_cast<long>(widths_.size() / 2);
    // Finds the median width without a full sort; the caller has ruled out empty groups, so there
    // is one to read. Widths 1, 1, 1, 50 give a median of 1 and a limit of 4, so 50 goes to wide_.
    // The minimum limit keeps zero-width boxes out of it.
    std::nth_element(widths_.begin(), mid, widths_.end());
    float wideLimit = std::max(*mid * 4.0f, 1e-3f);
    sorted_.clear();
    wide_.clear();
    float maxWidth = 0;
    for (int e : small.entries) {
        float w = entries_[e].max.x - entries_[e].min.x;
        if (w > wideLimit) {
            wide_.push_back(e);
        } else {
            sorted_.push_back({entries_[e].min.x, e});
            maxWidth = std::max(maxWidth, w);
        }
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const SortKey& x, const SortKey& y) { return x.minX < y.minX; });

    const bool smallHasTrigger = small.anyTrigger;
    for (int le : large.entries) {
        const Entry& a = entries_[le];
        if (!smallHasTrigger && !a.collider->isTrigger) continue;
        // No sorted box is wider than maxWidth, so one starting before this cannot reach a. If a
        // starts at 10 and maxWidth is 2, a box starting at 7.9 ends by 9.9.
        float from = a.min.x - maxWidth;
        auto it = std::lower_bound(sorted_.begin(), sorted_.end(), from,
                                   [](const SortKey& k, float v) { return k.minX < v; });
        for (; it != sorted_.end() && it->minX <= a.max.x; ++it) Consider(le, it->entry);
        for (int we : wide_) Consider(le, we);
    }
}

void PhysicsWorld::Consider(int ea, int eb) {
    const Entry& a = entries_[ea];
    const Entry& b = entries_[eb];
    if (!a.collider->isTrigger && !b.collider->isTrigger) return;
    if (!Overlap3(a.min, a.max, b.min, b.max)) return;
    GameObject& oa = a.collider->gameObject();
    GameObject& ob = b.collider->gameObject();
    if (&oa == &ob) return;
    Rigidbody* ra = a.collider->attachedRigidbody();
    // Colliders of one body do not contact each other. The null check matters: two colliders
    // without a body would otherwise look like parts of the same one.
    if (ra && ra == b.collider->attachedRigidbody()) return;
    uint64_t ia = a.collider->contactId_, ib = b.collider->contactId_;
    // Smaller id first, so ids 7 and 3 give {3, 7} whichever collider was found first and the key
    // matches across steps.
    PairKey key{std::min(ia, ib), std::max(ia, ib)};
    current_.push_back(key);
    // contacts_ still holds the previous step here, so only pairs absent from it are queued as
    // enters. Refs are stored because a handler may destroy either collider before its turn.
    if (!std::binary_search(contacts_.begin(), contacts_.end(), key))
        enters_.emplace_back(Ref<Collider>(a.collider), Ref<Collider>(b.collider));
}

// ---- delivery

namespace {

bool Gone(Component* c) { return !c || c->IsDestroying(); }

}  // namespace

void PhysicsWorld::DeliverEnters() {
    if (enters_.empty()) return;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> list;
    // Handlers work from a local list, so the member is not iterated while they run.
    list.swap(enters_);
    auto sendTo = [](Collider& self, Collider& other) {
        std::vector<Ref<Component>> receivers;
        GameObject& obj = self.gameObject();
        // Receivers are copied as Refs because a handler may add components, which could
        // invalidate a loop over the object's own vector.
        for (const auto& c : obj.components()) receivers.emplace_back(c.get());
        // A body on a parent object is told as well; the comparison avoids telling the same object
        // twice.
        if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &obj)
            for (const auto& c : rb->gameObject().components()) receivers.emplace_back(c.get());
        Ref<Collider> selfRef(self), otherRef(other);
        for (auto& r : receivers) {
            // Checked before each receiver, since the one before may have destroyed either
            // collider.
            if (Gone(selfRef.get()) || Gone(otherRef.get())) break;
            Component* c = r.get();
            if (Gone(c) || !c->isActiveAndEnabled()) continue;
            c->OnTriggerEnter(other);
        }
    };
    for (auto& [ra, rb] : list) {
        if (Gone(ra.get()) || Gone(rb.get())) continue;
        sendTo(*ra.get(), *rb.get());
        // The first side's handlers may have destroyed something, in which case the other side is
        // not told.
        if (Gone(ra.get()) || Gone(rb.get())) continue;
        sendTo(*rb.get(), *ra.get());
    }
    list.clear();
    if (enters_.empty()) enters_.swap(list);  // keep the capacity
}

void PhysicsWorld::FindAndDeliverStays2D() {
    stays_.clear();
    for (size_t i = 0; i < colliders2D_.size(); ++i) {
        Collider2D* t = colliders2D_[i];
        // Contacts are not remembered between steps here: every overlapping pair is found and
        // reported again in each step.
        if (!t->isTrigger || t->IsDestroying()) continue;
        for (size_t j = 0; j < colliders2D_.size(); ++j) {
            Collider2D* o = colliders2D_[j];
            if (j == i || o->IsDestroying() || &o->gameObject() == &t->gameObject()) continue;
            // For triggers at 0 and 1, the pair is taken at i = 0, j = 1 and skipped at i = 1, j =
            // 0. A trigger and a solid need no such check, as solids do not reach the inner loop
            // as t.
            if (o->isTrigger && j < i) continue;  // a pair of two triggers is found once
            if (Collider2D::Overlap(*t, *o)) stays_.emplace_back(Ref<Collider2D>(t), Ref<Collider2D>(o));
        }
    }
    if (stays_.empty()) return;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> list;
    list.swap(stays_);
    std::vector<Ref<Component>> snapshot;
    auto sendTo = [&snapshot](Collider2D& self, Collider2D& other) {
        snapshot.clear();
        // Unlike enters, stays go just to components on the collider's own object, not to a body
        // on a parent.
        for (const auto& c : self.gameObject().components()) snapshot.emplace_back(c.get());
        Ref<Collider2D> selfRef(self), otherRef(other);
        for (auto& r : snapshot) {
            if (Gone(selfRef.get()) || Gone(otherRef.get())) break;
            Component* c = r.get();
            if (Gone(c) || !c->isActiveAndEnabled()) continue;
            c->OnTriggerStay2D(other);
        }
    };
    for (auto& [a, b] : list) {
        if (Gone(a.get()) || Gone(b.get())) continue;
        sendTo(*a.get(), *b.get());
        if (Gone(a.get()) || Gone(b.get())) continue;
        sendTo(*b.get(), *a.get());
    }
    list.clear();
    // Hands the emptied buffer back so the next step can reuse its memory, unless new entries have
    // appeared meanwhile.
    if (stays_.empty()) stays_.swap(list);  // keep the capacity
}

}  // namespace engine
