#include "engine/ui/ui_kind.h"

#include <typeinfo>
#include <unordered_map>

namespace engine::ui_detail {

Kind KindOf(const Component& c) {
    // Keyed by the type_info object: at worst a type seen through two type_info copies is
    // classified twice, the same way both times.
    static std::unordered_map<const std::type_info*, Kind> cache;
    static const std::type_info* lastType = nullptr;
    static Kind lastKind = Kind::Other;
    const std::type_info* t = &typeid(c);
    if (t == lastType) return lastKind;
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
        else k = Kind::Other;
        cache.emplace(t, k);
    }
    lastType = t;
    lastKind = k;
    return k;
}

}  // namespace engine::ui_detail
