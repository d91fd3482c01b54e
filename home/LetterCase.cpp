/*
 * Changes the case of one UTF-8 letter by arithmetic on its code point, and cuts a text into
 * characters. UpperLetter and LowerLetter decode the string, map the number through Upper or Lower
 * and encode the result; a string that Decode answers with 0 comes back unchanged. SplitLetters
 * works on the bytes alone and drops none of them.
 */
#include "home/LetterCase.h"

namespace {

size_t CharLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

// The code point of a letter that is one whole character, or 0.
char32_t Decode(const std::string& s) {
    if (s.empty()) return 0;
    const size_t len = CharLength(static_cast<unsigned char>(s[0]));
    // The first character must fill the whole string, so a longer name such as "Tab" (length 1
    // against 3) gives 0.
    if (len != s.size()) return 0;
    // The mask keeps the lead byte's payload bits. For Ĺ, bytes C4 B9: 0xC4 & 0x1F is 4, then 4 <<
    // 6 | 0x39 gives 0x139.
    char32_t v = len == 1 ? static_cast<unsigned char>(s[0]) : static_cast<unsigned char>(s[0]) & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80) return 0;
        v = (v << 6) | (c & 0x3F);
    }
    return v;
}

std::string Encode(char32_t v) {
    std::string out;
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
    return out;
}

// Latin Extended-A pairs its letters capital first, small second; from Ĺ to Ň and from Ź to Ž
// the pairs start one later, and ĸ, ŉ and ſ have no partner.
bool ExtendedCapital(char32_t v) {
    // In these two runs the capitals are odd: 0x139 is Ĺ and 0x13A is ĺ, while elsewhere 0x100 is
    // Ā and 0x101 is ā.
    if ((v >= 0x139 && v <= 0x148) || (v >= 0x179 && v <= 0x17E)) return v % 2 == 1;
    return v % 2 == 0;
}

// İ (0x130) and ı (0x131) are left out because parity would make them a pair. Ÿ (0x178) pairs with
// 0xFF, which Upper and Lower handle themselves.
bool Paired(char32_t v) { return v >= 0x100 && v <= 0x17E && v != 0x130 && v != 0x131 && v != 0x138 && v != 0x149 && v != 0x178; }

char32_t Upper(char32_t v) {
    if (v >= 'a' && v <= 'z') return v - 0x20;
    // 0xF7 is the division sign, sitting among the small letters; Lower leaves out the
    // multiplication sign 0xD7 likewise.
    if (v >= 0xE0 && v <= 0xFE && v != 0xF7) return v - 0x20;
    if (v == 0xFF) return 0x178;
    if (Paired(v)) return ExtendedCapital(v) ? v : v - 1;
    if (v >= 0x430 && v <= 0x44F) return v - 0x20;
    if (v >= 0x450 && v <= 0x45F) return v - 0x50;
    return v;
}

char32_t Lower(char32_t v) {
    if (v >= 'A' && v <= 'Z') return v + 0x20;
    if (v >= 0xC0 && v <= 0xDE && v != 0xD7) return v + 0x20;
    if (v == 0x178) return 0xFF;
    if (Paired(v)) return ExtendedCapital(v) ? v + 1 : v;
    if (v >= 0x410 && v <= 0x42F) return v + 0x20;
    if (v >= 0x400 && v <= 0x40F) return v + 0x50;
    return v;
}

}  // namespace

namespace home {

std::string UpperLetter(const std::string& letter) {
    const char32_t v = Decode(letter);
    return v ? Encode(Upper(v)) : letter;
}

std::string LowerLetter(const std::string& letter) {
    const char32_t v = Decode(letter);
    return v ? Encode(Lower(v)) : letter;
}

std::vector<std::string> SplitLetters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t len = CharLength(static_cast<unsigned char>(text[i]));
        if (i + len > text.size()) len = 1;
        // A byte that doesn't continue the character sets len to 1, which also ends this loop; the
        // bytes after the first are then judged afresh.
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace home
