/*
 * Builds the SVG by joining strings in painting order: gradient definition, shadow layers, filled
 * panel, then border, so later shapes cover earlier ones. The layout starts from the whole-pixel
 * margin, which moves the panel inward to leave room for the shadow. The key is made from the same
 * arguments rather than from the text, so equal keys mean equal SVGs. Nothing is kept between
 * calls.
 */
#include "platform/sdl/ShapeSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {
namespace {
// nanosvg (inside SDL_image) has no blur filter; a shadow is a few widening, faint layers.
constexpr int kShadowLayers = 3;
constexpr float kShadowDrop = 3;    // logical pixels down
constexpr float kShadowSpread = 3;  // logical pixels the outermost layer reaches past the panel

std::string Hex(const engine::Color& c) {
    // Clamping keeps each channel to two hex digits, so "#", six digits and the terminator exactly
    // fill the 8 bytes. 0.5 gives 127.5, rounded to 128, written 80. Alpha is left out and goes
    // into separate opacity attributes.
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(c.r), b(c.g), b(c.b));
    return buf;
}

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string RoundRect(float x, float y, float w, float h, float r, const std::string& attrs) {
    return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" +
           Num(h) + "\" rx=\"" + Num(r) + "\" ry=\"" + Num(r) + "\" " + attrs + "/>";
}
}  // namespace

int ShapeMargin(const engine::ShapeStyle& style, float scale) {
    // Rounded up so the panel starts on a whole pixel: at scale 1.1, 6.6 becomes 7.
    return style.shadow ? static_cast<int>(std::ceil((kShadowDrop + kShadowSpread) * scale)) : 0;
}

std::string ShapeSvg(const engine::ShapeStyle& s, int w, int h, float scale) {
    int m = ShapeMargin(s, scale);
    float fw = static_cast<float>(w), fh = static_cast<float>(h), fm = static_cast<float>(m);
    // At most half the shorter side: a 100 x 20 panel with radius 16 at scale 1 gets 10.
    float r = std::clamp(s.cornerRadius * scale, 0.0f, std::min(fw, fh) / 2);
    float bw = std::clamp(s.borderWidth * scale, 0.0f, std::min(fw, fh) / 2);
    int tw = w + 2 * m, th = h + 2 * m;

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(tw) +
                      "\" height=\"" + std::to_string(th) + "\" viewBox=\"0 0 " + std::to_string(tw) +
                      " " + std::to_string(th) + "\">";
    // User-space units: nanosvg mislays bounding-box gradients on rounded rectangles.
    svg += "<defs><linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + Num(fm) +
           "\" x2=\"0\" y2=\"" + Num(fm + fh) + "\"><stop offset=\"0\" stop-color=\"" + Hex(s.top) +
           "\" stop-opacity=\"" + Num(s.top.a) + "\"/><stop offset=\"1\" stop-color=\"" +
           Hex(s.bottom) + "\" stop-opacity=\"" + Num(s.bottom.a) + "\"/></linearGradient></defs>";
    if (s.shadow) {
        for (int i = kShadowLayers; i >= 1; --i) {
            float grow = kShadowSpread * scale * i / kShadowLayers;
            // At scale 1 the outermost layer grows by 3: its top lies 1.5 below the panel's top
            // and its bottom 6 below the panel's bottom, just filling the margin.
            svg += RoundRect(fm - grow, fm + kShadowDrop * scale - grow + grow * 0.5f, fw + 2 * grow,
                             fh + 2 * grow - grow * 0.5f, r + grow,
                             "fill=\"#000000\" fill-opacity=\"0.11\"");
        }
    }
    svg += RoundRect(fm, fm, fw, fh, r, "fill=\"url(#g)\"");
    if (bw > 0) {
        // A stroke straddles its path, so the path is inset by half the width: a border of 4 runs
        // from 2 and covers 0 to 4, inside the panel's edge.
        svg += RoundRect(fm + bw / 2, fm + bw / 2, fw - bw, fh - bw, std::max(0.0f, r - bw / 2),
                         "fill=\"none\" stroke=\"" + Hex(s.border) + "\" stroke-opacity=\"" +
                             Num(s.border.a) + "\" stroke-width=\"" + Num(bw) + "\"");
    }
    svg += "</svg>";
    return svg;
}

void ShapeKey(std::string& out, const engine::ShapeStyle& s, int w, int h, float scale) {
    // The numbers' own bytes over the caller's buffer, nothing formatted: the painter asks for it
    // for every shaped element it draws, in every frame.
    struct Fields {
        // A style field that changes the picture must be added here too, or different pictures
        // would share a key.
        int w, h;
        float scale, radius, top[4], bottom[4], border[4], borderWidth;
        int shadow;
    } f{w, h, scale, s.cornerRadius, {s.top.r, s.top.g, s.top.b, s.top.a}, {s.bottom.r, s.bottom.g, s.bottom.b, s.bottom.a},
        {s.border.r, s.border.g, s.border.b, s.border.a}, s.borderWidth, s.shadow ? 1 : 0};
    static_assert(sizeof(Fields) == 18 * 4, "no padding: every byte of the key is a field's");
    // The key is 72 bytes and may contain zeros, so it must be compared by length, not as a C
    // string.
    out.assign(reinterpret_cast<const char*>(&f), sizeof f);
}

std::string ShapeKey(const engine::ShapeStyle& s, int w, int h, float scale) {
    std::string out;
    ShapeKey(out, s, w, h, scale);
    return out;
}

}  // namespace platform
