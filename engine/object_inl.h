/*
 * Creates components and searches for them by type. The add methods build a component and pass it
 * to Attach, while the searches use dynamic_cast, so asking for a base class also finds derived
 * ones. Components marked for destruction are skipped, and an object's own components come before
 * those of its children.
 */
#pragma once
// Template bodies of object.h.

namespace engine {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(c), {}));
}

template <class T>
T& GameObject::AddComponentWith(const std::function<void(T&)>& init) {
    auto c = std::make_unique<T>();
    // Capturing init by reference is enough because Attach calls it before returning and does not
    // store it.
    return static_cast<T&>(Attach(std::move(c), [&](Component& cc) { init(static_cast<T&>(cc)); }));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole subtree.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* ch : transform_.children()) {
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at the object itself and ignores active state.
    for (const GameObject* o = this; o; o = o->transform_.parent()) {
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // A std::function, so that the lambda can call itself by name.
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (const auto& c : o.components_)
            if (!c->destroying_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* ch : o.transform_.children()) walk(*ch);
    };
    walk(*this);
    return out;
}

}  // namespace engine
