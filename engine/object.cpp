/*
 * Implements the object tree: transforms store local values and derive world ones from the chain
 * of parents, and game objects own their components. A link is held twice, as the child's parent
 * pointer and in the parent's child list, and SetParent changes both together. Changes to links or
 * active flags are reported through HierarchyChanged, and activeInHierarchy trusts its cached
 * answer only while the runtime's hierarchy version is the one it was stored with. Misuse, such as
 * a looping parent or an unknown operation, throws when the runtime is strict and is otherwise
 * logged and ignored.
 */
#include "engine/object.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

// ---- Transform

GameObject* Transform::GetChild(int i) const {
    return (i >= 0 && i < childCount()) ? children_[static_cast<size_t>(i)] : nullptr;
}

void Transform::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // A parent inside this object's own subtree would close a loop that every walk up the
    // tree (active state, world pose) would follow forever.
    for (const GameObject* p = parent; p; p = p->transform_.parent_) {
        if (p != &owner_) continue;
        std::string msg = "SetParent: " + parent->name + " lies under " + owner_.name + " and cannot be its parent";
        if (owner_.rt_.strict()) throw std::logic_error(msg);
        Log::Line(msg);
        return;
    }
    // The world values depend on the old parent, so they are read before the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->transform_.children_, &owner_);
    parent_ = parent;
    if (parent_) parent_->transform_.children_.push_back(&owner_);
    owner_.rt_.HierarchyChanged();
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        // The local scale is the old world scale divided by the new parent's: 2 under a parent of
        // 4 becomes 0.5. A parent axis of nearly zero divides by 1 instead, which avoids
        // infinities.
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        auto safe = [](float s) { return std::fabs(s) < 1e-12f ? 1.0f : s; };
        localScale_ = Vec3(ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z));
    }
    // Reported last, when the links and the pose are final.
    owner_.rt_.ActiveChanged(owner_);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& list = parent_->transform_.children_;
    return static_cast<int>(std::find(list.begin(), list.end(), &owner_) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->transform_.children_;
    // The object is taken out first, so the index counts places among its siblings: in A, B, C,
    // moving A to 2 gives B, C, A.
    std::erase(list, &owner_);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, &owner_);
    owner_.rt_.HierarchyChanged();
}

Transform::Pose Transform::WorldPose() const {
    // One walk up the chain, composed from the root down.
    const Transform* chain[64];
    int n = 0;
    for (const Transform* t = this; t && n < 64; t = t->parent_ ? &t->parent_->transform_ : nullptr) chain[n++] = t;
    Pose pose{chain[n - 1]->localPos_, chain[n - 1]->localRot_, chain[n - 1]->localScale_};
    for (int i = n - 2; i >= 0; --i) {
        const Transform* t = chain[i];
        // The position is updated first because it needs the parent's rotation and scale, which
        // the next two lines overwrite. A parent at x = 10 with scale 2 puts a child at local x =
        // 3 at world x = 16.
        pose.position = pose.position + pose.rotation * (pose.scale * t->localPos_);
        pose.rotation = pose.rotation * t->localRot_;
        pose.scale = pose.scale * t->localScale_;
    }
    return pose;
}

Vec3 Transform::position() const {
    if (!parent_) return localPos_;
    return WorldPose().position;
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPos_ = world;
        return;
    }
    localPos_ = parent_->transform_.InverseTransformPoint(world);
}

Quat Transform::rotation() const {
    if (!parent_) return localRot_;
    return WorldPose().rotation;
}

void Transform::SetRotation(Quat world) {
    if (!parent_) {
        localRot_ = world;
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRot_ = glm::inverse(parent_->transform_.rotation()) * world;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return WorldPose().scale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Pose p = WorldPose();
    return p.position + p.rotation * (p.scale * local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Pose p = WorldPose();
    Vec3 s = p.scale;
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    // Undoes TransformPoint in reverse order: translation, rotation, then scale. For a parent at x
    // = 10 with scale 2, world x = 16 gives 6, then 3.
    Vec3 d = glm::inverse(p.rotation) * (world - p.position);
    return Vec3(d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z));
}

// ---- GameObject

GameObject::GameObject(Runtime& rt, std::string n) : name(std::move(n)), rt_(rt), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    // Asked for every component every frame; cached until any object is shown, hidden or moved
    // to another parent.
    uint64_t version = rt_.HierarchyVersion();
    if (activeVersion_ == version) return activeCached_;
    // The recursion fills the ancestors' caches too, so siblings asked later stop at their parent.
    bool active = active_ && (!transform_.parent_ || transform_.parent_->activeInHierarchy());
    activeCached_ = active;
    activeVersion_ = version;
    return active;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // Must precede ActiveChanged, or activeInHierarchy could still answer from the old cache.
    rt_.HierarchyChanged();
    rt_.ActiveChanged(*this);
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (GameObject* ch : transform_.children_) {
        if (ch->name == childName) return ch;
        if (GameObject* g = ch->FindChild(childName)) return g;
    }
    return nullptr;
}

Component& GameObject::Attach(std::unique_ptr<Component> c, const std::function<void(Component&)>& init) {
    Component& ref = *c;
    ref.owner_ = this;
    components_.push_back(std::move(c));
    // By now the component has its owner and is stored, so init may use gameObject(); the runtime
    // hears of it afterwards. The reference survives growth of the vector, which moves the
    // pointers and not the components.
    if (init) init(ref);
    rt_.Attached(ref);
    return ref;
}

// ---- Component

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    runtime().EnabledChanged(*this);
}

void Component::Invoke(const std::string& op, float delaySeconds) {
    // The name is checked when the call is scheduled, so a wrong one shows up at its source and
    // not after the delay.
    if (!HasOperation(op)) {
        std::string msg = "Invoke(\"" + op + "\") on " + owner_->name +
                          ": this component does not list an operation of that name";
        if (runtime().strict()) throw std::logic_error(msg);
        Log::Line(msg);
        return;
    }
    runtime().ScheduleInvoke(*this, op, delaySeconds);
}

void Component::CancelInvoke(const std::string& op) { runtime().CancelInvokes(*this, &op); }
void Component::CancelInvoke() { runtime().CancelInvokes(*this, nullptr); }
bool Component::IsInvoking(const std::string& op) const { return runtime().IsInvoking(*this, op); }

void Component::CallOperation(const std::string& op) {
    auto it = ops_.find(op);
    if (it == ops_.end()) {
        std::string msg = "CallOperation(\"" + op + "\") on " + owner_->name + ": no operation of that name";
        if (runtime().strict()) throw std::logic_error(msg);
        Log::Line(msg);
        return;
    }
    it->second();
}

}  // namespace engine
