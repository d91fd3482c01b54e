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
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->transform_.children_, &owner_);
    parent_ = parent;
    if (parent_) parent_->transform_.children_.push_back(&owner_);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
        auto safe = [](float s) { return std::fabs(s) < 1e-12f ? 1.0f : s; };
        localScale_ = Vec3(ws.x / safe(ps.x), ws.y / safe(ps.y), ws.z / safe(ps.z));
    }
    owner_.rt_.ActiveChanged(owner_);
}

Vec3 Transform::position() const {
    if (!parent_) return localPos_;
    const Transform& p = parent_->transform_;
    return p.position() + p.rotation() * (p.lossyScale() * localPos_);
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
    return parent_->transform_.rotation() * localRot_;
}

void Transform::SetRotation(Quat world) {
    if (!parent_) {
        localRot_ = world;
        return;
    }
    localRot_ = glm::inverse(parent_->transform_.rotation()) * world;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return parent_->transform_.lossyScale() * localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return position() + rotation() * (lossyScale() * local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
    Vec3 d = glm::inverse(rotation()) * (world - position());
    return Vec3(d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z));
}

// ---- GameObject

GameObject::GameObject(Runtime& rt, std::string n) : name(std::move(n)), rt_(rt), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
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
