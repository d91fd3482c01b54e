/*
 * Finds the font files, opens them on demand and breaks marked-up text into positioned, styled
 * pieces. Lay picks one face for the whole text, wraps it by word widths, then measures the merged
 * pieces again to fix their final places. Measure runs the same Lay, so a fitted size agrees with
 * what is later drawn. Opened fonts are shared through Open's map and closed by the destructor, so
 * the pointers handed out last as long as the layout.
 */
#include "platform/sdl/TextLayout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace platform {

// ---- finding the fonts -------------------------------------------------------------------

namespace {

FontFace FindFamily(const std::string& folder,
                    const std::vector<std::string>& regular, const std::vector<std::string>& bold) {
    FontFace f;
    f.regular = engine::FindFont(folder, regular);
    // Without a regular file the bold one is not looked for. A missing bold alone is fine, as Open
    // thickens the regular instead.
    if (f.regular.empty()) return f;
    f.bold = engine::FindFont(folder, bold);
    return f;
}
}  // namespace

FontFiles FontFiles::Find() {
    FontFiles f;
    f.title = FindFamily("comfortaa", {"Comfortaa-Regular.ttf", "Comfortaa-Regular.otf", "Comfortaa.ttf"},
                         {"Comfortaa-Bold.ttf", "Comfortaa-Bold.otf"});
    // Medium reads better than Regular at small sizes over the water.
    f.body = FindFamily("quicksand",
                        {"Quicksand-Medium.ttf", "Quicksand-Regular.ttf", "Quicksand-Medium.otf", "Quicksand-Regular.otf"},
                        {"Quicksand-Bold.ttf", "Quicksand-Bold.otf"});
    if (!f.body.found())
        f.body = FindFamily("dejavu", {"DejaVuSans.ttf"}, {"DejaVuSans-Bold.ttf"});
    // Body and title stand in for each other, so after these two lines either both are found or
    // neither is. That is why the constructor checks only the body.
    if (!f.body.found()) f.body = f.title;
    if (!f.title.found()) f.title = f.body;
    f.fallback = FindFamily("dejavu", {"DejaVuSans.ttf"}, {"DejaVuSans-Bold.ttf"});
    return f;
}

// ---- laying out -------------------------------------------------------------------------

namespace {

SDL_Color ToSdlColor(const engine::Color& c) {
    // Out-of-range channels are clamped before scaling, so the cast cannot wrap; 0.5 becomes 127.5
    // and rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool SameStyle(bool boldA, SDL_Color a, bool boldB, SDL_Color b) {
    return boldA == boldB && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

int Width(TTF_Font* f, const std::string& s) {
    // Also covers a font that failed to open, so callers can pass Open's result straight in.
    if (!f || s.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TextLayout::TextLayout() : files_(FontFiles::Find()) {
    // Shared by all layouts, so the missing font is logged once per run.
    static std::atomic<bool> told{false};
    if (!files_.body.found()) {
        if (!told.exchange(true)) engine::Log::Line("No font found: install fonts-quicksand or fonts-dejavu-core");
        return;
    }
    // SDL_ttf counts its initialisations, so each layout pairs its own successful TTF_Init with
    // one TTF_Quit.
    ready_ = TTF_Init() == 0;
    if (!ready_) engine::Log::Line(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
}

TextLayout::~TextLayout() {
    // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ready_) TTF_Quit();
}

namespace {
// The next UTF-8 character of `s` at `i` (moved past it); a broken byte reads as itself.
char32_t NextLetter(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length. For the bytes C3 A9, C3 >> 5 is 6, so the length
    // is 2; the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives U+00E9. A sequence cut off by the
    // end of the text falls back to one byte. `i` must be inside the text on entry.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (len == 1 || i + len > s.size()) return s[i++] & 0xFF;
    char32_t v = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return v;
}
}  // namespace

bool TextLayout::Provides(const FontFace& face, char32_t letter) {
    if (!face.found()) return false;
    // Which letters a font has does not depend on its size, so one small size serves all these
    // checks and Open keeps it.
    TTF_Font* f = Open(face, false, 16, 0);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(letter));
}

bool TextLayout::CanDraw(char32_t letter) {
    if (letter < 0x20) return false;
    return Provides(files_.body, letter) || Provides(files_.title, letter) || Provides(files_.fallback, letter);
}

std::string TextLayout::Undrawable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t letter = NextLetter(text, i);
        // Control characters are passed over here because CanDraw refuses them, and a plain line
        // break would otherwise be reported.
        if (letter < 0x20 || CanDraw(letter)) continue;
        const std::string bytes = text.substr(at, i - at);
        // Each character is listed once, in order of first appearance. Searching by bytes works
        // because one whole UTF-8 character cannot occur inside another.
        if (out.find(bytes) == std::string::npos) out += bytes;
    }
    return out;
}

const FontFace& TextLayout::FaceFor(engine::Text::Font which, const std::string& text) {
    const FontFace& asked = which == engine::Text::Font::Title ? files_.title : files_.body;
    const FontFace& other = which == engine::Text::Font::Title ? files_.body : files_.title;
    bool plain = true;
    for (unsigned char c : text) plain = plain && c < 0x80;
    if (plain || !ready_) return asked;  // every family draws ASCII
    // The first face with all the non-ASCII letters draws the whole text, so one label does not
    // mix families. When none has them all, the asked face is used and some letters may be
    // missing.
    const FontFace* faces[] = {&asked, &other, &files_.fallback};
    for (const FontFace* face : faces) {
        bool all = face->found();
        for (size_t i = 0; all && i < text.size();) {
            const char32_t letter = NextLetter(text, i);
            if (letter >= 0x80) all = Provides(*face, letter);
        }
        if (all) return *face;
    }
    return asked;
}

TTF_Font* TextLayout::Font(engine::Text::Font which, bool bold, int px, int outline) {
    return Open(which == engine::Text::Font::Title ? files_.title : files_.body, bold, px, outline);
}

TTF_Font* TextLayout::Open(const FontFace& face, bool bold, int px, int outline) {
    if (!ready_) return nullptr;
    // A bold request without a bold file uses the regular one with SDL_ttf's bold style. Such
    // fonts get their own key suffix, since the style is set on the font object and would
    // otherwise leak into regular text.
    bool synthBold = bold && face.bold.empty();
    const std::string& file = bold && !synthBold ? face.bold : face.regular;
    std::string key = file + "|" + std::to_string(px) + "|" + std::to_string(outline) + (synthBold ? "|b" : "");
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f) {
        engine::Log::Line("Cannot open font " + file + ": " + TTF_GetError());
    } else {
        if (synthBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as nullptr too, so it is logged once and not retried for every
    // label.
    fonts_[key] = f;
    return f;
}

TextLayout::Laid TextLayout::Lay(const std::string& text, engine::Color base, engine::Text::Font which, int px,
                                 int wrapWidth) {
    Laid out;
    px = std::clamp(px, 1, 512);
    const FontFace& face = FaceFor(which, text);
    // Points into files_, so it is valid only while this layout lives.
    out.face = &face;
    TTF_Font* regular = Open(face, false, px, 0);
    // Returns no lines and width 0, which RenderLabel takes as nothing to draw.
    if (!regular) return out;
    out.lineSkip = TTF_FontLineSkip(regular);

    // Greedy wrapping by words; a word wider than the whole line stays whole and overflows.
    std::vector<Line>& lines = out.lines;
    // There is always a current line, so lines.back() below is valid even for empty text.
    lines.emplace_back();
    auto append = [&](const std::string& token, bool bold, SDL_Color color) {
        Line& line = lines.back();
        // Neighbouring tokens of one style join into a single piece, to be measured and drawn as
        // one string. The x of 0 is a placeholder until the last pass.
        if (!line.pieces.empty() && SameStyle(line.pieces.back().bold, line.pieces.back().color, bold, color))
            line.pieces.back().text += token;
        else
            line.pieces.push_back({token, bold, color, 0});
    };
    for (const engine::TextRun& run : engine::ParseMarkup(text, base)) {
        if (run.newline) lines.emplace_back();
        TTF_Font* font = Open(face, run.bold, px, 0);
        if (!font) continue;
        SDL_Color color = ToSdlColor(run.color);
        size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                lines.emplace_back();
                ++i;
                continue;
            }
            size_t wordEnd = i;
            while (wordEnd < s.size() && s[wordEnd] != ' ' && s[wordEnd] != '\n') ++wordEnd;
            // A token is a word with the spaces after it; a run that begins with spaces gives an
            // empty word.
            size_t tokenEnd = wordEnd;
            while (tokenEnd < s.size() && s[tokenEnd] == ' ') ++tokenEnd;
            std::string word = s.substr(i, wordEnd - i), token = s.substr(i, tokenEnd - i);
            i = tokenEnd;
            Line& line = lines.back();
            bool empty = line.pieces.empty();
            // The word is tested without its trailing spaces, so a space at the edge does not
            // force a break. With a wrap width of 100 and 60 used, a 40 px word stays and a 41 px
            // one moves down.
            if (wrapWidth > 0 && !empty && line.width + Width(font, word) > wrapWidth) {
                lines.emplace_back();
                empty = true;
            }
            if (word.empty() && empty && lines.size() > 1 && wrapWidth > 0) continue;  // no leading gap on a wrapped line
            append(token, run.bold, color);
            // Uses lines.back() rather than `line`, which dangles once emplace_back has grown the
            // vector.
            lines.back().width += Width(font, token);
        }
    }

    // The widths summed above served only for wrapping. Merged pieces are measured again here, and
    // trailing spaces are cut from the last one so they do not shift centred or right-aligned
    // lines. Pieces 30 and 20 wide get x 0 and 30, and the line's width is 50.
    for (Line& line : lines) {
        int x = 0;
        for (size_t k = 0; k < line.pieces.size(); ++k) {
            Piece& p = line.pieces[k];
            if (k + 1 == line.pieces.size()) p.text = TrimRight(p.text);
            p.x = x;
            x += Width(Open(face, p.bold, px, 0), p.text);
        }
        line.width = x;
        out.width = std::max(out.width, x);
    }
    return out;
}

engine::Vec2 TextLayout::Measure(const std::string& text, engine::Text::Font font, float px, float wrapWidth) {
    const int size = std::max(1, static_cast<int>(std::lround(px)));
    // A positive wrap width below one pixel becomes 1, because 0 would turn wrapping off.
    Laid l = Lay(text, engine::Color::White(), font, size, wrapWidth > 0 ? std::max(1, static_cast<int>(std::floor(wrapWidth))) : 0);
    // Excludes the outline margin that RenderLabel adds around the text. Three lines with a skip
    // of 35 measure 105 high.
    return {static_cast<float>(l.width), static_cast<float>(l.lineSkip * static_cast<int>(l.lines.size()))};
}

}  // namespace platform
