// Text markup: <b>…</b> and <color=…>…</color>, nested, with line breaks. Anything that does not
// read as one of these tags stays in the text as written, so a stray "<" or a tag the labels do
// not know shows up on screen instead of swallowing words.
#include <cctype>
#include <string_view>

#include "engine/ui.h"

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

// Material-style tones: readable on the water and on the light panels alike.
constexpr NamedColor kNamed[] = {
    {"yellow", 0xFFEB3B}, {"red", 0xF44336},  {"green", 0x4CAF50}, {"blue", 0x2196F3},
    {"white", 0xFFFFFF},  {"black", 0x000000}, {"orange", 0xFF9800}, {"cyan", 0x00BCD4},
    {"grey", 0x9E9E9E},   {"gray", 0x9E9E9E}, {"purple", 0x9C27B0}, {"pink", 0xE91E63},
    {"brown", 0x795548},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A colour value: a name, #RGB, #RRGGBB or #RRGGBBAA, optionally in quotes.
bool ParseColor(std::string_view v, float baseAlpha, Color& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.empty()) return false;
    if (v.front() == '#') {
        std::string_view h = v.substr(1);
        if (h.size() != 3 && h.size() != 6 && h.size() != 8) return false;
        unsigned n = 0;
        for (char c : h) {
            int d = HexDigit(c);
            if (d < 0) return false;
            n = (n << 4) | static_cast<unsigned>(d);
        }
        if (h.size() == 3) {
            unsigned r = (n >> 8) & 15, g = (n >> 4) & 15, b = n & 15;
            out = Color::Hex((r * 17) << 16 | (g * 17) << 8 | (b * 17), baseAlpha);
        } else if (h.size() == 6) {
            out = Color::Hex(n, baseAlpha);
        } else {
            out = Color::Hex(n >> 8, baseAlpha * static_cast<float>(n & 255) / 255.0f);
        }
        return true;
    }
    std::string name = Lower(v);
    for (const auto& c : kNamed) {
        if (c.name == name) {
            out = Color::Hex(c.rgb, baseAlpha);
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<TextRun> ParseMarkup(const std::string& text, Color base) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    int bold = 0;
    std::string cur;
    bool newline = false;  // the next run starts a new line

    auto color = [&] { return colors.empty() ? base : colors.back(); };
    auto flush = [&](bool force) {
        if (cur.empty() && !(force && newline)) return;
        Color c = color();
        bool b = bold > 0;
        if (!newline && !runs.empty() && runs.back().bold == b && runs.back().color == c) {
            runs.back().text += cur;  // same look as the run before: one run
        } else {
            runs.push_back({cur, b, c, newline});
        }
        cur.clear();
        newline = false;
    };

    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        char ch = text[i];
        if (ch == '\n') {
            flush(true);
            newline = true;
            ++i;
            continue;
        }
        if (ch == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            if (close != std::string::npos && (nextOpen == std::string::npos || nextOpen > close)) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                std::string low = Lower(tag);
                bool handled = false;
                Color c;
                if (low == "b") {
                    flush(false);
                    ++bold;
                    handled = true;
                } else if (low == "/b" && bold > 0) {
                    flush(false);
                    --bold;
                    handled = true;
                } else if (low.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), base.a, c)) {
                    flush(false);
                    colors.push_back(c);
                    handled = true;
                } else if (low == "/color" && !colors.empty()) {
                    flush(false);
                    colors.pop_back();
                    handled = true;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        cur.push_back(ch);
        ++i;
    }
    flush(true);
    return runs;
}

}  // namespace engine
