/*
 * Sizes a label's text to its rect and cuts marked-up text without breaking its tags. FitText
 * measures through the caller's TextMeter at falling sizes, tries text that does not wrap once
 * more with wrapping, and at last runs a binary search over CutMarkup at the floor size.
 * VisibleLetters and CutMarkup step through the text with the same two helpers, so their letter
 * counts agree, which the search relies on.
 */
#include "engine/text_fit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Bytes in a UTF-8 character, told from its first byte. A stray continuation byte counts as 1, so
// loops stepping by this always move on.
size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

float LetterWidth(unsigned char c) {
    if (c == 'W' || c == 'M' || c == 'm' || c == 'w') return 0.95f;
    if (c >= 0x80) return 0.62f;  // a letter beyond ASCII: an average one
    if (std::isupper(c)) return 0.72f;
    if (std::isdigit(c) || std::islower(c)) return 0.58f;
    if (c == ' ' || std::strchr(".!'|il", c)) return 0.3f;
    return 0.6f;
}

float EstimatedWidth(const std::string& s) {
    float w = 0;
    for (size_t i = 0; i < s.size(); i += Utf8Length(static_cast<unsigned char>(s[i])))
        w += LetterWidth(static_cast<unsigned char>(s[i]));
    return w;
}

// A tag the markup reads (so it is not a visible character): "b", "/b", "color=…", "/color".
size_t TagLength(const std::string& s, size_t i) {
    // The result counts the brackets: "<b>" gives 3. A '<' that starts no known tag gives 0 and is
    // a plain letter, as is the first one in "<<b>", where another opens before the '>'.
    if (s[i] != '<') return 0;
    size_t close = s.find('>', i + 1), nextOpen = s.find('<', i + 1);
    if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close)) return 0;
    std::string tag = s.substr(i + 1, close - i - 1);
    for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tag == "b" || tag == "/b" || tag == "/color" || tag.rfind("color=", 0) == 0) return close - i + 1;
    return 0;
}

}  // namespace

Vec2 EstimatedMeter::Measure(const std::string& text, Text::Font, float px, float wrapWidth) {
    std::string plain;
    for (const TextRun& r : ParseMarkup(text, Color::White())) {
        if (r.newline) plain += '\n';
        plain += r.text;
    }
    float widest = 0, line = 0;
    int lines = 1;
    size_t i = 0;
    while (i < plain.size()) {
        if (plain[i] == '\n') {
            widest = std::max(widest, line), line = 0, ++lines, ++i;
            continue;
        }
        size_t end = plain.find_first_of(" \n", i);
        if (end == std::string::npos) end = plain.size();
        float word = EstimatedWidth(plain.substr(i, end - i)) * px;
        // Breaks only when the line already holds something, so a word wider than wrapWidth stays
        // whole on a line of its own.
        if (wrapWidth > 0 && line > 0 && line + word > wrapWidth) widest = std::max(widest, line), line = 0, ++lines;
        line += word;
        if (end < plain.size() && plain[end] == ' ') line += 0.3f * px, ++end;
        i = end;
    }
    widest = std::max(widest, line);
    return {widest, lines * px * 1.25f};
}

float FloorSize(const Text& t) {
    // A minSize above the label's size cannot enlarge it. Without one, size 40 gives 30, 14 gives
    // 12 (not 10.5) and 10 stays 10.
    if (t.minSize > 0) return std::min(t.minSize, t.fontSize);
    return std::min(t.fontSize, std::max(12.0f, t.fontSize * 0.75f));
}

size_t VisibleLetters(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        if (size_t tag = TagLength(text, i)) {
            i += tag;
            continue;
        }
        i += Utf8Length(static_cast<unsigned char>(text[i]));
        ++n;
    }
    return n;
}

std::string CutMarkup(const std::string& text, size_t letters) {
    std::string out;
    std::vector<bool> open;  // true: <b>, false: <color>
    size_t n = 0, i = 0;
    while (i < text.size() && n < letters) {
        if (size_t tag = TagLength(text, i)) {
            std::string t = text.substr(i, tag);
            if (t.size() > 1 && t[1] == '/') {
                if (!open.empty()) open.pop_back();
            } else {
                // Of the opening tags only "<b>" is three characters long.
                open.push_back(t.size() == 3);
            }
            out += t;
            i += tag;
            continue;
        }
        size_t len = Utf8Length(static_cast<unsigned char>(text[i]));
        out.append(text, i, len);
        i += len;
        ++n;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == ',')) out.pop_back();
    out += "\xE2\x80\xA6";  // …
    // Innermost first, so the tags nest: "<b>Hello</b>" cut to 2 letters becomes "<b>He…</b>".
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += *it ? "</b>" : "</color>";
    return out;
}

FittedText FitText(const Text& t, Vec2 box, float textScale, TextMeter& meter) {
    return FitText(t.text, t, box, textScale, meter);
}

FittedText FitText(const std::string& text, const Text& t, Vec2 box, float textScale, TextMeter& meter) {
    FittedText r;
    r.text = text;
    const float want = t.fontSize * std::max(1.0f, textScale);
    r.fontSize = want;
    r.wrap = t.wrap;
    if (text.empty() || t.fontSize <= 0) return r;
    const float slack = 2;  // the outline and the glyphs' side bearings may reach past the rect
    auto fits = [&](Vec2 s) { return s.x <= box.x + slack && s.y <= box.y + slack; };
    const float floor = std::min(FloorSize(t), want);
    std::vector<float> sizes;
    // Largest first, as the first size that fits wins. From 20 down to 15 this tries 20, 18.4,
    // 16.9 and 15.6, then 15 itself; the 0.25 margin skips a step almost equal to the floor.
    for (float s = want; s > floor + 0.25f; s *= 0.92f) sizes.push_back(s);
    sizes.push_back(floor);

    auto attempt = [&](bool wrap) {
        for (float s : sizes) {
            Vec2 m = meter.Measure(text, t.font, s, wrap ? box.x : 0);
            if (fits(m)) {
                r.fontSize = s, r.wrap = wrap, r.size = m, r.shrunk = s < want - 0.01f;
                return true;
            }
        }
        return false;
    };
    if (attempt(t.wrap)) return r;
    if (!t.wrap && attempt(true)) return r;

    // Cut short at the floor: the most letters that fit with the ellipsis.
    const bool wrap = t.wrap || meter.Measure("Ag", t.font, floor, 0).y * 2 <= box.y + slack;
    r.fontSize = floor, r.wrap = wrap, r.shrunk = floor < want - 0.01f, r.cut = true;
    size_t lo = 0, hi = VisibleLetters(text);
    while (lo < hi) {
        // Rounded up so that lo = mid makes progress: with lo 3 and hi 4, mid is 4. If no count
        // fits, lo ends at 0 and only the ellipsis is left.
        size_t mid = (lo + hi + 1) / 2;
        if (fits(meter.Measure(CutMarkup(text, mid), t.font, floor, wrap ? box.x : 0))) lo = mid;
        else hi = mid - 1;
    }
    r.text = CutMarkup(text, lo);
    // Measured again because the last probe may have been a cut that did not fit.
    r.size = meter.Measure(r.text, t.font, floor, wrap ? box.x : 0);
    return r;
}

}  // namespace engine
