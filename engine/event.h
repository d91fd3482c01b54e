#pragma once
// A multicast event: an ordered list of handlers (target, operation name).
// Add appends; Remove drops the last occurrence of the same target and operation; Raise calls
// every handler of a snapshot taken when it starts, so handlers may add or remove freely; a
// handler whose target has been destroyed is skipped and dropped. The list is replaced whole
// with a compare-and-swap, so adding and removing are safe from any thread; Raise itself
// belongs on the main thread, as everything it calls touches the scene.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class Event {
public:
    struct Handler {
        const void* target = nullptr;
        std::weak_ptr<Lifetime> life;  // empty for a target with no lifetime (always alive)
        bool tracked = false;
        std::string op;
        std::function<void()> fn;
        bool Alive() const {
            if (!tracked) return true;
            auto l = life.lock();
            return l && l->alive;
        }
    };

    Event() : list_(std::make_shared<const std::vector<Handler>>()) {}

    void Add(const Object& target, const std::string& op, std::function<void()> fn) {
        Handler h{&target, target.LifeToken(), true, op, std::move(fn)};
        Update([&](std::vector<Handler>& v) { v.push_back(h); });
    }
    // For handlers that belong to no scene object (tests, tools).
    void Add(const void* target, const std::string& op, std::function<void()> fn) {
        Handler h{target, {}, false, op, std::move(fn)};
        Update([&](std::vector<Handler>& v) { v.push_back(h); });
    }
    void Remove(const void* target, const std::string& op) {
        Update([&](std::vector<Handler>& v) {
            for (auto it = v.rbegin(); it != v.rend(); ++it) {
                if (it->target == target && it->op == op) {
                    v.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    // Removes every handler of a target (a screen that closes).
    void RemoveAll(const void* target) {
        Update([&](std::vector<Handler>& v) { std::erase_if(v, [&](const Handler& h) { return h.target == target; }); });
    }
    int Count() const { return static_cast<int>(Snapshot()->size()); }
    int Count(const void* target, const std::string& op) const {
        int n = 0;
        for (const auto& h : *Snapshot()) n += (h.target == target && h.op == op);
        return n;
    }
    bool HasHandlers() const { return !Snapshot()->empty(); }

    void Raise() {
        auto snap = Snapshot();
        bool dead = false;
        for (const auto& h : *snap) {
            if (!h.Alive()) {
                dead = true;
                continue;
            }
            h.fn();
        }
        if (dead) Update([](std::vector<Handler>& v) { std::erase_if(v, [](const Handler& h) { return !h.Alive(); }); });
    }

private:
    using List = std::shared_ptr<const std::vector<Handler>>;
    List Snapshot() const { return std::atomic_load(&list_); }
    template <class F>
    void Update(F&& change) {
        List cur = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<std::vector<Handler>>(*cur);
            change(*next);
            List nextConst = next;
            if (std::atomic_compare_exchange_weak(&list_, &cur, nextConst)) return;
        }
    }
    List list_;
};

}  // namespace engine
