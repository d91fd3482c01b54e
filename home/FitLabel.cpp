/*
 * Sets a label's font size by dividing the box width by the text's estimated width at size 1, and
 * does so again only when the text differs from the last one fitted.
 */
#include "home/FitLabel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/ui.h"

float FitLabel::EstimatedWidth(const std::string& text) {
    float w = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // the rest of a multi-byte character
        if (c == 'W' || c == 'M' || c == 'm' || c == 'w') w += 0.95f;
        else if (std::isupper(c)) w += 0.72f;
        else if (std::isdigit(c) || std::islower(c)) w += 0.58f;
        else if (c == ' ' || std::strchr(".!'|il", c)) w += 0.3f;
        else w += 0.6f;
    }
    return w;
}

void FitLabel::Update() {
    auto* t = GetComponent<engine::Text>();
    auto* r = GetComponent<engine::UIRect>();
    if (!t || !r || (done_ && t->text == fitted_)) return;
    fitted_ = t->text;
    done_ = true;
    const float w = EstimatedWidth(fitted_);
    t->wrap = false;
    // A box 320 wide and an estimate of 16 give size 20. Text with no estimated width gets
    // `maxSize`, which also avoids dividing by zero.
    t->fontSize = w > 0 ? std::clamp(r->size.x / w, minSize, maxSize) : maxSize;
}
