#include "engine/ui/ui_kind.h"

#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "engine/ui/scratch_off.h"

namespace engine::ui_detail {

Kind KindOf(const Component& c) {
    // Asked about every component of every UI object every frame: a small table by the address
    // of the type_info object answers in a few steps; the map behind it is asked only when a
    // slot holds another type. At worst a type seen through two type_info copies is classified
    // twice, the same way both times.
    struct Slot {
        const std::type_info* type = nullptr;
        Kind kind = Kind::Other;
    };
    static Slot slots[256];
    static std::unordered_map<const std::type_info*, Kind> cache;
    const std::type_info* t = &typeid(c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(t) >> 4) & 255];
    if (slot.type == t) return slot.kind;
    auto it = cache.find(t);
    Kind k;
    if (it != cache.end()) {
        k = it->second;
    } else {
        if (dynamic_cast<const Graphic*>(&c)) k = Kind::Graphic;
        else if (dynamic_cast<const UIRect*>(&c)) k = Kind::Rect;
        else if (dynamic_cast<const CanvasGroup*>(&c)) k = Kind::Group;
        else if (dynamic_cast<const ScrollRect*>(&c)) k = Kind::Scroll;
        else if (dynamic_cast<const Canvas*>(&c)) k = Kind::Canvas;
        else if (dynamic_cast<const ScreenAnchor*>(&c)) k = Kind::Anchor;
        else if (dynamic_cast<const ScratchOff*>(&c)) k = Kind::Scratch;
        else k = Kind::Other;
        cache.emplace(t, k);
    }
    slot = {t, k};
    return k;
}

}  // namespace engine::ui_detail
