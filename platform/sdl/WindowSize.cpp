/*
 * Turns a dpi reading or GDK_SCALE text into a scale, and a scale into window pixels.
 */
#include "platform/sdl/WindowSize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input.h"

namespace platform {

float ScaleFor(float dpi, const char* gdkScale) {
    if (gdkScale && *gdkScale) {
        char* end = nullptr;
        long s = std::strtol(gdkScale, &end, 10);
        if (end && *end == '\0' && s >= 1 && s <= 4) return static_cast<float>(s);
    }
    // The negated test also catches a NaN dpi.
    if (!(dpi > 0)) return 1;
    return std::clamp(std::round(dpi / 96.0f * 4.0f) / 4.0f, 1.0f, 4.0f);
}

PixelSize DefaultWindowSize(float scale, int usableW, int usableH) {
    double w = engine::kRefWidth * scale, h = engine::kRefHeight * scale;
    if (usableW > 0 && usableH > 0) {
        // The 1.0 keeps a roomy desktop from enlarging the window; one factor for both sides keeps
        // its shape.
        const double k = std::min({1.0, usableW / w, usableH / h});
        w *= k;
        h *= k;
    }
    return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace platform
