#pragma once
// The look every screen shares: a friendly sea palette, rounded panels and buttons, labels,
// pictures and bars, built from the engine's UI widgets. Scene set-up code only.
#include <functional>
#include <string>

#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/Celebration.h"
#include "shell/MiddleMark.h"
#include "shell/PanelSlide.h"
#include "tank_screen/SliderLook.h"

namespace scenes::kit {

using engine::Color;
using engine::GameObject;
using engine::ShapeStyle;
using engine::Vec2;
using engine::Vec3;

// A friendly sea palette: deep teal panels, light text, warm accents for coins and prices.
namespace Palette {
inline const Color kText = Color::Hex(0xEAF8FF);
inline const Color kSoftText = Color::Hex(0xB5DDEA);
inline const Color kCoin = Color::Hex(0xFFD54A);
inline const Color kDarkText = Color::Hex(0x0B3A4D);
}  // namespace Palette

inline ShapeStyle Style(unsigned top, unsigned bottom, unsigned border, float radius, float borderWidth = 3,
                 bool shadow = true) {
    ShapeStyle s;
    s.top = Color::Hex(top);
    s.bottom = Color::Hex(bottom);
    s.border = Color::Hex(border);
    s.cornerRadius = radius;
    s.borderWidth = borderWidth;
    s.shadow = shadow;
    return s;
}
inline ShapeStyle PanelStyle(float r = 30) { return Style(0x0F5E78, 0x0A3446, 0x05202B, r, 4); }
inline ShapeStyle CardStyle(float r = 18) { return Style(0x237F9C, 0x155C76, 0x0B3A4D, r, 3, false); }
inline ShapeStyle RoundStyle(float d) { return Style(0x33B5D6, 0x137496, 0x0A4760, d / 2, 3); }
inline ShapeStyle OrangeStyle(float r) { return Style(0xFFBE55, 0xF0861F, 0x9A4C0C, r, 3); }
inline ShapeStyle GreenStyle(float r) { return Style(0x66DC97, 0x22A158, 0x13603A, r, 3); }
inline ShapeStyle RedStyle(float r) { return Style(0xFF8A78, 0xD8453A, 0x84211A, r, 3); }
inline ShapeStyle BubbleStyle(float r) { return Style(0xFFFFFF, 0xDDF1F8, 0x0B3A4D, r, 3); }
inline ShapeStyle Tinted(Color c, float r) {
    ShapeStyle s;
    s.top = s.bottom = c;
    s.border = Color{0, 0, 0, 0};
    s.borderWidth = 0;
    s.cornerRadius = r;
    s.shadow = false;
    return s;
}

inline GameObject& Ui(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
               Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = rt.CreateObject(name, &parent);
    o.transform().SetLocalPosition({local.x, local.y, 0});
    auto& r = o.AddComponent<engine::UIRect>();
    r.size = size;
    r.pivot = pivot;
    return o;
}

// Where an element stays on screens that are not 16:9 (engine::ScreenAnchor): it sticks to that
// side or corner of the real screen, with its children. Elements without an anchor, and the
// children of one, keep to their anchored parent, or to the middle.
namespace Edge {
inline constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0};
inline constexpr Vec2 kLeft{0, 0.5f}, kMiddle{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vec2 kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};
}  // namespace Edge
inline engine::ScreenAnchor& Anchor(GameObject& o, Vec2 edge, bool stretchX = false, bool stretchY = false) {
    auto* a = o.GetComponent<engine::ScreenAnchor>();
    if (!a) a = &o.AddComponent<engine::ScreenAnchor>();
    a->anchor = edge;
    a->stretchX = stretchX;
    a->stretchY = stretchY;
    return *a;
}
// A layer that covers the whole real screen however it is shaped (backdrops, a video's screen,
// dust on the glass); its children stay in the middle.
inline engine::ScreenAnchor& FullScreen(GameObject& o) { return Anchor(o, Edge::kMiddle, true, true); }

inline engine::Image& Face(GameObject& o, const ShapeStyle& style) {
    auto& img = o.AddComponent<engine::Image>();
    img.shape = style;
    return img;
}

inline engine::Image& Picture(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
                       const std::string& path) {
    GameObject& o = Ui(rt, name, parent, local, size);
    auto& img = o.AddComponent<engine::Image>();
    if (!path.empty()) img.sprite = engine::SpriteLibrary::Load(path);
    img.raycastTarget = false;
    return img;
}

// The tank's water behind a whole screen, reaching every edge of the real screen; touches pass.
inline engine::Image& WaterBackdrop(engine::Runtime& rt, GameObject& canvas) {
    GameObject& bg = Ui(rt, "Water", canvas, {0, 0}, {1280, 720}, {0, 0});
    auto& water = bg.AddComponent<engine::Image>();
    water.sprite = engine::SpriteLibrary::Load("art/bg/water.svg");
    water.preserveAspect = false;
    water.raycastTarget = false;
    FullScreen(bg);
    return water;
}

inline engine::Text& Label(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
                    const std::string& text, float fontSize, engine::Text::Font font = engine::Text::Font::Body,
                    Color color = Palette::kText, engine::Text::Align align = engine::Text::Align::Center) {
    GameObject& o = Ui(rt, name, parent, local, size);
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.font = font;
    t.color = color;
    t.align = align;
    return t;
}

inline engine::Text& Title(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
                    const std::string& text, float fontSize = 38) {
    return Label(rt, name, parent, local, size, "<b>" + text + "</b>", fontSize, engine::Text::Font::Title);
}

inline engine::Button& Clickable(GameObject& o, std::function<void()> fn) {
    auto& b = o.AddComponent<engine::Button>();
    if (fn) b.AddListener(std::move(fn));
    return b;
}

// A round icon button with an optional caption under it.
inline GameObject& RoundButton(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, float d,
                        const std::string& icon, const std::string& caption, const ShapeStyle& style,
                        std::function<void()> fn) {
    GameObject& o = Ui(rt, name, parent, local, {d, d});
    Face(o, style);
    Clickable(o, std::move(fn));
    Picture(rt, name + "Icon", o, {0, 0}, {d * 0.62f, d * 0.62f}, icon);
    if (!caption.empty()) {
        // Tall enough for the caption to grow with the player's text size, as the rest does.
        engine::Text& t = Label(rt, name + "Caption", o, {0, d / 2 + 19}, {d + 40, 36}, "<b>" + caption + "</b>", 18);
        t.outline = true;
    }
    return o;
}

// A pill button: an icon on the left and a label.
inline GameObject& PillButton(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
                       const std::string& icon, const std::string& text, const ShapeStyle& style,
                       std::function<void()> fn) {
    GameObject& o = Ui(rt, name, parent, local, size);
    Face(o, style);
    Clickable(o, std::move(fn));
    float iconSize = size.y * 0.62f;
    float textX = 0;
    if (!icon.empty()) {
        Picture(rt, name + "Icon", o, {-size.x / 2 + size.y * 0.55f, 0}, {iconSize, iconSize}, icon);
        textX = size.y * 0.3f;
    }
    engine::Text& t = Label(rt, name + "Label", o, {textX, 0}, {size.x - size.y * 0.9f, size.y},
                            "<b>" + text + "</b>", size.y * 0.38f, engine::Text::Font::Title);
    t.outline = true;
    return o;
}

// Flying coins, sparkles and confetti over everything of the screen, in the palette's colours.
inline Celebration& AddCelebration(engine::Runtime& rt) {
    return rt.CreateObject("Celebration").AddComponentWith<Celebration>([](Celebration& c) {
        c.CoinSpr = engine::SpriteLibrary::Load("art/ui/coin.svg");
        c.SparkleSpr = engine::SpriteLibrary::Load("art/ui/sparkle.svg");
        c.ConfettiColors = {Palette::kCoin, Color::Hex(0xFF8A78), Color::Hex(0x66DC97), Color::Hex(0x7FD7F5),
                            Color::Hex(0xF7A8D8), Color::Hex(0xFFFFFF)};
    });
}

// Shows that a scroll view scrolls: fades of the card's colour `fade` over the view's cut edges and
// a thumb on a track along its right side, all drawn on `card` (the view's parent) over the view
// whose centre there is `centre`.
inline engine::ScrollCue& ScrollCueFor(engine::Runtime& rt, GameObject& card, engine::ScrollRect& scroll, Vec2 centre,
                                       Vec2 size, Color fade) {
    const float fadeHeight = 44;
    Color clear = fade;
    clear.a = 0;
    auto layer = [&](const char* name, float y, Color top, Color bottom) -> GameObject& {
        GameObject& o = Ui(rt, name, card, {centre.x, y}, {size.x, fadeHeight});
        ShapeStyle st = Tinted(top, 0);
        st.bottom = bottom;
        Face(o, st).raycastTarget = false;
        return o;
    };
    GameObject& above = layer("ScrollFadeTop", centre.y - size.y / 2 + fadeHeight / 2, fade, clear);
    GameObject& below = layer("ScrollFadeBottom", centre.y + size.y / 2 - fadeHeight / 2, clear, fade);
    const float x = centre.x + size.x / 2 - 7, trackTop = centre.y - size.y / 2 + 8, trackHeight = size.y - 16;
    GameObject& track = Ui(rt, "ScrollTrack", card, {x, centre.y}, {8, trackHeight});
    Face(track, Tinted(Color{1, 1, 1, 0.12f}, 4)).raycastTarget = false;
    GameObject& thumb = Ui(rt, "ScrollThumb", card, {x, trackTop}, {8, trackHeight}, {0.5f, 0});
    Face(thumb, Tinted(Color{1, 1, 1, 0.7f}, 4)).raycastTarget = false;
    auto& cue = card.AddComponentWith<engine::ScrollCue>([&](engine::ScrollCue& c) {
        c.scroll = scroll;
        c.track = track;
        c.thumb = thumb;
        c.trackTop = trackTop;
        c.trackHeight = trackHeight;
        c.fadeTop = above;
        c.fadeBottom = below;
    });
    return cue;
}

// A dim layer over the whole screen that swallows touches behind a modal card.
inline GameObject& Backdrop(engine::Runtime& rt, const std::string& name, GameObject& parent, float alpha = 0.45f) {
    GameObject& o = Ui(rt, name, parent, {640, 360}, {1280, 720});
    Face(o, Tinted(Color{0.01f, 0.08f, 0.12f, alpha}, 0));
    FullScreen(o);
    return o;
}

// A panel that slides in over a blocking backdrop (PanelSlide): its hidden mark "Pos0" at
// `hidden` (off the edge it comes from), its shown mark "Pos1" in the middle of the real screen,
// the backdrop "BlockBG" (hidden until the panel opens) and the panel "Panel", anchored to that
// edge and waiting at the hidden mark. Wire hands the parts to the panel's component.
struct SlidingParts {
    GameObject& hidden;
    GameObject& shown;
    GameObject& block;
    GameObject& panel;

    void Wire(PanelSlide& p) const {
        p.Panel = panel;
        p.BlockBG = block;
        p.Pos = {engine::Ref<GameObject>(hidden), engine::Ref<GameObject>(shown)};
    }
};
inline SlidingParts SlidingPanel(engine::Runtime& rt, GameObject& root, Vec2 edge, Vec3 hidden, Vec2 size,
                                 float dim, float radius) {
    GameObject& pos0 = rt.CreateObject("Pos0", &root);
    pos0.transform().SetPosition(hidden);
    GameObject& pos1 = rt.CreateObject("Pos1", &root);
    pos1.transform().SetPosition(Vec3(640, 360, 0));
    GameObject& block = Backdrop(rt, "BlockBG", root, dim);
    block.SetActive(false);
    GameObject& panel = Ui(rt, "Panel", root, {0, 0}, size);
    Anchor(panel, edge);  // it slides in from beyond the real screen's edge, on any screen shape
    pos1.AddComponent<MiddleMark>().Panel = panel;  // and is shown in the middle of it
    panel.transform().SetPosition(pos0.transform().position());
    Face(panel, PanelStyle(radius));
    return {pos0, pos1, block, panel};
}

struct Bar {
    engine::Image* fill = nullptr;
};

inline Bar MakeBar(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local, Vec2 size,
            const ShapeStyle& fillStyle) {
    GameObject& track = Ui(rt, name + "Track", parent, local, size);
    Face(track, Style(0x06283A, 0x0A3A50, 0x041A26, size.y / 2, 2, false)).raycastTarget = false;
    GameObject& fill = Ui(rt, name, track, {0, 0}, {size.x - 6, size.y - 6});
    auto& img = Face(fill, fillStyle);
    img.fillMethod = engine::Image::Fill::Horizontal;
    img.raycastTarget = false;
    return {&img};
}

// A slider drawn as a rounded track with a fill that follows the value and a round handle;
// `barAt` is the track's centre inside the slider's touch area.
struct SliderParts {
    std::string fillName, handleName;
    Vec2 barAt{0, 0}, barSize{220, 18};
    float handleSize = 40;
};
inline engine::Slider& LookedSlider(engine::Runtime& rt, const std::string& name, GameObject& parent, Vec2 local,
                                    Vec2 size, float minValue, float maxValue, const SliderParts& parts) {
    GameObject& o = Ui(rt, name, parent, local, size);
    auto& catcher = o.AddComponent<engine::Image>();
    catcher.drawShape = false;
    auto& s = o.AddComponent<engine::Slider>();
    s.minValue = minValue;
    s.maxValue = maxValue;
    // The handle's centre travels the track less its rounded ends; the finger sets the value
    // over exactly that stretch.
    s.handleTravel = parts.barSize.x - 14;
    Bar bar = MakeBar(rt, parts.fillName, o, parts.barAt, parts.barSize, OrangeStyle(parts.barSize.y / 3));
    GameObject& handle = Ui(rt, parts.handleName, o, parts.barAt, {parts.handleSize, parts.handleSize});
    Face(handle, BubbleStyle(parts.handleSize / 2)).raycastTarget = false;
    o.AddComponentWith<SliderLook>([&](SliderLook& look) {
        look.slider = s;
        look.Fill = bar.fill;
        look.Handle = handle;
        look.trackWidth = s.handleTravel;
    });
    return s;
}

}  // namespace scenes::kit
