// Date-time text. Sections: the pattern walk · writing · reading
#include "engine/date_text.h"

#include <cctype>
#include <string>
#include <vector>

namespace engine::DateText {
namespace {

// ---- the pattern walk --------------------------------------------------------------------------

// One piece of a pattern: literal text, a run of spaces, or a conversion with its padding flag.
struct Piece {
    enum Kind { Literal, Space, Conversion } kind;
    char conv = 0;   // the conversion letter
    char flag = 0;   // '-', '_', '0' or 0 (the conversion's own padding)
    std::string text;
};

// The shorthands, expanded before anything else reads the pattern.
const char* Expansion(char c) {
    switch (c) {
        case 'D': return "%m/%d/%y";
        case 'F': return "%Y-%m-%d";
        case 'R': return "%H:%M";
        case 'r': return "%I:%M:%S %p";
        case 'T': return "%H:%M:%S";
        default: return nullptr;
    }
}

bool Known(char c) {
    // Each letter here needs its case in both Format and Parse, and in NumericOf if its width or
    // padding is not the default. p and P are handled apart from the numbers.
    static const std::string kLetters = "deYmyHkIlMSpP";
    return kLetters.find(c) != std::string::npos;
}

// Splits a pattern; `ok` turns false at a conversion that is not understood (or a lone '%').
std::vector<Piece> Pieces(std::string_view pattern, bool& ok, int depth = 0) {
    std::vector<Piece> out;
    auto literal = [&](std::string_view s) {
        for (char ch : s) {
            bool space = std::isspace(static_cast<unsigned char>(ch)) != 0;
            Piece::Kind k = space ? Piece::Space : Piece::Literal;
            // Neighbouring characters of one kind are joined, so a run of spaces becomes a single
            // piece and a word is compared whole.
            if (!out.empty() && out.back().kind == k) out.back().text += ch;
            else out.push_back({k, 0, 0, std::string(1, ch)});
        }
    };
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            literal(pattern.substr(i, 1));
            continue;
        }
        size_t j = i + 1;
        char flag = 0;
        if (j < pattern.size() && (pattern[j] == '-' || pattern[j] == '_' || pattern[j] == '0')) flag = pattern[j++];
        // The modifier is skipped without a trace, so %Ey reads and writes just as %y does.
        if (j < pattern.size() && (pattern[j] == 'E' || pattern[j] == 'O')) ++j;
        // The pattern ended inside a conversion. What is left is kept as literal text so that
        // Format can still write it.
        if (j >= pattern.size()) {
            ok = false;
            literal(pattern.substr(i));
            break;
        }
        char c = pattern[j];
        if (c == '%') literal("%");
        else if (c == 'n' || c == 't') literal(" ");
        else if (const char* e = Expansion(c); e && depth == 0) {
            // The expansions contain no shorthands themselves, so one level of recursion is
            // enough.
            for (Piece& p : Pieces(e, ok, 1)) out.push_back(std::move(p));
        } else if (Known(c)) out.push_back({Piece::Conversion, c, flag, {}});
        else {
            // The whole sequence, with its flag, is kept as text: Format writes it unchanged,
            // while Supported and Parse refuse the pattern through `ok`.
            ok = false;
            literal(pattern.substr(i, j - i + 1));
        }
        i = j;
    }
    return out;
}

// Digits of a numeric conversion, its widest value and its padding when no flag is given.
struct Numeric {
    int width;
    char pad;  // '0' or ' '
};
// The width serves both directions: Format pads up to it, and Parse reads no more digits than it.
// That is how "%m%d%Y" splits "12242026" into 12, 24 and 2026.
Numeric NumericOf(char c) {
    switch (c) {
        case 'Y': return {4, '0'};
        case 'e': return {2, ' '};
        case 'k': return {2, ' '};
        case 'l': return {2, ' '};
        default: return {2, '0'};
    }
}

// Hours 0 and 12 both show as 12, and 13 shows as 1.
int Hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

// Works byte by byte and so keeps the length, which lets Parse move on in the original text by the
// size of a lowered word.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The month must be 1..12, as it indexes the table; Parse checks that before it calls. The century
// rule makes 2000 a leap year and 1900 not.
int DaysIn(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool Supported(const DateTimeFormat& f) {
    bool ok = true;
    Pieces(f.pattern, ok);
    return ok;
}

// ---- writing -----------------------------------------------------------------------------------

std::string Format(const DateTime& dt, const DateTimeFormat& f) {
    // Passed only because Pieces needs it; the result is not looked at, since unknown conversions
    // come back as literal text.
    bool ok = true;
    std::string out;
    for (const Piece& p : Pieces(f.pattern, ok)) {
        if (p.kind != Piece::Conversion) {
            out += p.text;
            continue;
        }
        if (p.conv == 'p' || p.conv == 'P') {
            // Midnight, hour 0, takes the am word and noon, hour 12, the pm word.
            const std::string& word = dt.hour < 12 ? f.am : f.pm;
            out += p.conv == 'P' ? Lower(word) : word;
            continue;
        }
        int v = 0;
        switch (p.conv) {
            case 'd': case 'e': v = dt.day; break;
            case 'm': v = dt.month; break;
            case 'Y': v = dt.year; break;
            // The remainder of a negative year is negative, so 100 is added and the remainder
            // taken again: -1 gives 99.
            case 'y': v = ((dt.year % 100) + 100) % 100; break;
            case 'H': case 'k': v = dt.hour; break;
            case 'I': case 'l': v = Hour12(dt.hour); break;
            case 'M': v = dt.minute; break;
            case 'S': v = dt.second; break;
        }
        std::string digits = std::to_string(v);
        Numeric n = NumericOf(p.conv);
        // A pad of 0 means none. Day 5 comes out as "05" for %d, " 5" for %e and "5" for %-d.
        char pad = p.flag == '-' ? 0 : p.flag == '_' ? ' ' : p.flag == '0' ? '0' : n.pad;
        // Padding only lengthens; a year of five digits is written in full.
        if (pad && static_cast<int>(digits.size()) < n.width) digits.insert(0, n.width - digits.size(), pad);
        out += digits;
    }
    return out;
}

// ---- reading -----------------------------------------------------------------------------------

std::optional<DateTime> Parse(std::string_view text, const DateTimeFormat& f) {
    bool ok = true;
    std::vector<Piece> pieces = Pieces(f.pattern, ok);
    if (!ok) return std::nullopt;

    // The fields are gathered first and combined after the walk, because the pattern may name them
    // in any order. -1 marks an hour that was not given, while the other fields keep their
    // defaults, so "%H:%M" alone yields a time on 0001-01-01.
    int year = 1, month = 1, day = 1, hour24 = -1, hour12 = -1, minute = 0, second = 0;
    int shortYear = -1;
    bool fullYear = false;
    int half = -1;  // 0 am, 1 pm
    size_t at = 0;
    auto skipSpaces = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Space) {
            // The run may also be empty, so a space in the pattern does not require one in the
            // text.
            skipSpaces();
            continue;
        }
        if (p.kind == Piece::Literal) {
            // `at` moves only past characters that were matched, so it never exceeds the text's
            // size and substr cannot throw.
            if (text.substr(at, p.text.size()) != p.text) return std::nullopt;
            at += p.text.size();
            continue;
        }
        if (p.conv == 'p' || p.conv == 'P') {
            // With both words empty Format writes nothing here, so there is nothing to read.
            if (f.am.empty() && f.pm.empty()) continue;
            std::string rest = Lower(text.substr(at));
            std::string am = Lower(f.am), pm = Lower(f.pm);
            // The longer word first, so that a pm word that begins with the am word still reads.
            bool amFirst = am.size() >= pm.size();
            const std::string& first = amFirst ? am : pm;
            const std::string& second = amFirst ? pm : am;
            // An empty word would match any text, so it is passed over and the other word has to
            // match.
            if (!first.empty() && rest.compare(0, first.size(), first) == 0) {
                half = amFirst ? 0 : 1;
                at += first.size();
            } else if (!second.empty() && rest.compare(0, second.size(), second) == 0) {
                half = amFirst ? 1 : 0;
                at += second.size();
            } else {
                return std::nullopt;
            }
            continue;
        }
        skipSpaces();  // a padded number may start with spaces
        Numeric n = NumericOf(p.conv);
        int v = 0, digits = 0;
        // The limit on digits is what ends a number when another follows it directly.
        while (at < text.size() && digits < n.width && std::isdigit(static_cast<unsigned char>(text[at]))) {
            v = v * 10 + (text[at++] - '0');
            ++digits;
        }
        // Spaces alone are not a number; at least one digit must follow them.
        if (digits == 0) return std::nullopt;
        switch (p.conv) {
            case 'd': case 'e': day = v; break;
            case 'm': month = v; break;
            case 'Y': year = v; fullYear = true; break;
            case 'y': shortYear = v; break;
            case 'H': case 'k': hour24 = v; break;
            case 'I': case 'l': hour12 = v; break;
            case 'M': minute = v; break;
            case 'S': second = v; break;
        }
    }
    skipSpaces();
    // Anything left after the pattern and its trailing spaces makes the whole text invalid.
    if (at != text.size()) return std::nullopt;

    // A four-digit year wins over a two-digit one, whichever came first. 68 becomes 2068 and 69
    // becomes 1969.
    if (!fullYear && shortYear >= 0) year = shortYear < 69 ? 2000 + shortYear : 1900 + shortYear;
    int hour = 0;
    // A 24-hour value takes precedence, and then neither the 12-hour value nor the am or pm word
    // has any effect.
    if (hour24 >= 0) {
        hour = hour24;
    } else if (hour12 >= 0) {
        if (hour12 < 1 || hour12 > 12) return std::nullopt;
        // 12 AM gives 0, 12 PM gives 12 and 5 PM gives 17. With no half of the day read, the hour
        // counts as morning.
        hour = hour12 % 12 + (half == 1 ? 12 : 0);
    }
    // The month is checked ahead of the call to DaysIn, which relies on it; a different order
    // could read outside its table.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    return DateTime{year, month, day, hour, minute, second};
}

}  // namespace engine::DateText
