/*
 * Turns text requests into SDL textures and keeps the finished ones for reuse. The constructor
 * looks up the font files and starts SDL_ttf; Get then builds a key from the request and tries the
 * textures in memory, then the picture store, and only then lays out and draws the text. EndFrame
 * advances the frame counter that Get stamps on labels and frees the idle ones, so it belongs once
 * at the end of a frame, after the labels are drawn. A pointer from Get holds only until EndFrame
 * erases that label.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/SurfaceOps.h"
#include "platform/sdl/SvgCache.h"

namespace platform {

// ---- finding the fonts -------------------------------------------------------------------

namespace {
namespace fs = std::filesystem;

const char* const kFontRoots[] = {"/usr/share/fonts", "/usr/local/share/fonts"};

std::string Lower(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every font file under the roots, walked once and only when a usual place came up empty.
const std::vector<fs::path>& AllFontFiles() {
    // The static keeps the first walk's result for the life of the process, so fonts installed
    // later are not seen until a restart.
    static const std::vector<fs::path> files = [] {
        std::vector<fs::path> out;
        for (const char* root : kFontRoots) {
            std::error_code ec;
            // With an error_code, a missing root skips its loop instead of throwing, and an error
            // in mid-walk ends that root only; the files found so far are kept.
            fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
            for (; !ec && it != end; it.increment(ec)) {
                std::string ext = Lower(it->path().extension().string());
                if (ext == ".ttf" || ext == ".otf") out.push_back(it->path());
            }
        }
        return out;
    }();
    return files;
}

// The first of `names` (file names, most wanted first) in the usual folders, else anywhere.
std::string FindFile(const std::vector<std::string>& dirs, const std::vector<std::string>& names) {
    std::error_code ec;
    // Names are the outer loop, so a more wanted name in the last folder still beats a less wanted
    // one in the first: Quicksand-Medium.ttf under /usr/local wins over Quicksand-Regular.ttf
    // under /usr.
    for (const auto& n : names)
        for (const auto& d : dirs)
            for (const char* root : kFontRoots) {
                fs::path p = fs::path(root) / d / n;
                if (fs::is_regular_file(p, ec)) return p.string();
            }
    // The fallback ignores case in file names, unlike the exact paths tried above.
    for (const auto& n : names)
        for (const auto& p : AllFontFiles())
            if (Lower(p.filename().string()) == Lower(n)) return p.string();
    return {};
}

FontFace FindFamily(const std::string& folder,
                    const std::vector<std::string>& regular, const std::vector<std::string>& bold) {
    std::vector<std::string> dirs = {"truetype/" + folder, "opentype/" + folder, "TTF", folder};
    FontFace f;
    f.regular = FindFile(dirs, regular);
    // Without a regular face the family counts as missing, so its bold is not looked for. A
    // regular face without a bold one is fine: Font() then synthesizes the bold.
    if (f.regular.empty()) return f;
    f.bold = FindFile(dirs, bold);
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
    // The order matters: body tries its own substitute before borrowing the title's face, and
    // title borrows last. Both stay empty only when none of the three families was found.
    if (!f.body.found()) f.body = f.title;
    if (!f.title.found()) f.title = f.body;
    return f;
}

// ---- labels --------------------------------------------------------------------------------

struct TextCache::Piece {
    std::string text;
    bool bold = false;
    SDL_Color color{255, 255, 255, 255};
    int x = 0;
};

struct TextCache::Line {
    std::vector<Piece> pieces;
    int width = 0;
};

namespace {
constexpr uint64_t kLabelFrames = 120;  // frames a label may go unused before it is freed
constexpr size_t kLabelBudget = 32u << 20;  // past this, labels the last frame did not draw go at once
const SDL_Color kOutlineColor{8, 24, 40, 235};

SDL_Color ToSdl(const engine::Color& c) {
    // Clamps first so the cast cannot wrap, then rounds: 0.5 gives 127.5 and so 128, and 1.7 gives
    // 255.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool SameStyle(bool boldA, SDL_Color a, bool boldB, SDL_Color b) {
    return boldA == boldB && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

int Measure(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* r, PictureStore& store) : renderer_(r), store_(store), files_(FontFiles::Find()) {
    static std::atomic<bool> told{false};
    // Returning here leaves ttfReady_ false, which makes Get answer nullptr and the destructor
    // skip TTF_Quit. The flag is shared by all instances, so the message is logged once per
    // process.
    if (!files_.body.found()) {
        if (!told.exchange(true)) engine::Log::Line("No font found: install fonts-quicksand or fonts-dejavu-core");
        return;
    }
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) engine::Log::Line(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    // What else decides a label's pixels: the font files (an updated font is another file) and
    // the library drawing them.
    const SDL_version* v = TTF_Linked_Version();
    char version[32];
    std::snprintf(version, sizeof version, "\x1e%d.%d.%d", v->major, v->minor, v->patch);
    fontsDrawn_ = version;
    for (const std::string* file : {&files_.title.regular, &files_.title.bold, &files_.body.regular, &files_.body.bold}) {
        std::error_code ec;
        // The error_code forms do not throw if a file vanishes after it was found; the error value
        // they return simply becomes part of the key. A face that was not found contributes zeros.
        auto bytes = file->empty() ? 0 : std::filesystem::file_size(*file, ec);
        auto changed = file->empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(*file, ec);
        fontsDrawn_ += "|" + *file + ":" + std::to_string(static_cast<unsigned long long>(bytes)) + ":" +
                       std::to_string(static_cast<long long>(changed.time_since_epoch().count()));
    }
}

TextCache::~TextCache() {
    for (auto& [k, l] : labels_)
        if (l.texture) SDL_DestroyTexture(l.texture);
    // Fonts must be closed before TTF_Quit shuts the library down. The textures above belong to
    // the renderer, so the cache has to be destroyed before it.
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

// Opens each combination of file, size, outline and synthetic bold once. Style and outline are
// settings of the TTF_Font itself, so sharing one object would change the widths that layout
// measures with the plain font. The cache owns the result; callers must not close it.
TTF_Font* TextCache::Font(engine::Text::Font which, bool bold, int px, int outline) {
    const FontFace& face = which == engine::Text::Font::Title ? files_.title : files_.body;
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
    // A failed open is stored as nullptr too, so it is logged once and not retried from disk on
    // later calls.
    fonts_[key] = f;
    return f;
}

// Works in three steps: split the runs into lines, measure the lines again to place their pieces,
// then draw. The caller owns the returned surface; nullptr means no font, nothing visible to draw
// or no surface.
SDL_Surface* TextCache::RenderLabel(const Request& rq) {
    int px = std::clamp(rq.pixelSize, 1, 512);
    // The outline is 7% of the size but at least one pixel: 28 px gives 1.96, so 2, and 5 px gives
    // 0.35, raised to 1.
    int o = rq.outline ? std::max(1, static_cast<int>(std::lround(px * 0.07f))) : 0;
    TTF_Font* regular = Font(rq.font, false, px, 0);
    if (!regular) return nullptr;

    // Greedy wrapping by words; a word wider than the whole line stays whole and overflows.
    std::vector<Line> lines(1);
    // Joins a token to the piece before it when the style matches, so a stretch of one style is
    // drawn in one call. The x of 0 is filled in once the lines are complete.
    auto append = [&](const std::string& token, bool bold, SDL_Color color) {
        Line& line = lines.back();
        if (!line.pieces.empty() && SameStyle(line.pieces.back().bold, line.pieces.back().color, bold, color))
            line.pieces.back().text += token;
        else
            line.pieces.push_back({token, bold, color, 0});
    };
    for (const engine::TextRun& run : engine::ParseMarkup(rq.text, rq.base)) {
        if (run.newline) lines.emplace_back();
        TTF_Font* font = Font(rq.font, run.bold, px, 0);
        if (!font) continue;
        SDL_Color color = ToSdl(run.color);
        size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                lines.emplace_back();
                ++i;
                continue;
            }
            // A token is a word plus the spaces after it. Only the word is tested against the wrap
            // width, but the whole token is added. With a limit of 100 and 80 used, a 20-pixel
            // word still fits; its 6-pixel space takes the width to 106, which pushes the next
            // word down.
            size_t wordEnd = i;
            while (wordEnd < s.size() && s[wordEnd] != ' ' && s[wordEnd] != '\n') ++wordEnd;
            size_t tokenEnd = wordEnd;
            while (tokenEnd < s.size() && s[tokenEnd] == ' ') ++tokenEnd;
            std::string word = s.substr(i, wordEnd - i), token = s.substr(i, tokenEnd - i);
            i = tokenEnd;
            Line& line = lines.back();
            bool empty = line.pieces.empty();
            if (rq.wrapWidth > 0 && !empty && line.width + Measure(font, word) > rq.wrapWidth) {
                lines.emplace_back();
                empty = true;
            }
            if (word.empty() && empty && lines.size() > 1 && rq.wrapWidth > 0) continue;  // no leading gap on a wrapped line
            append(token, run.bold, color);
            lines.back().width += Measure(font, token);
        }
    }

    int maxWidth = 0;
    for (Line& line : lines) {
        int x = 0;
        for (size_t k = 0; k < line.pieces.size(); ++k) {
            Piece& p = line.pieces[k];
            // Trailing spaces would shift centred and right-aligned lines, so they go before the
            // final measuring. Widths are taken afresh here because joined pieces are measured as
            // whole strings, not as a sum of tokens.
            if (k + 1 == line.pieces.size()) p.text = TrimRight(p.text);
            p.x = x;
            x += Measure(Font(rq.font, p.bold, px, 0), p.text);
        }
        line.width = x;
        maxWidth = std::max(maxWidth, x);
    }
    if (maxWidth == 0) return nullptr;

    int skip = TTF_FontLineSkip(regular);
    // The outline needs a margin on both sides: two lines with a skip of 34 and an outline of 2
    // make 72 pixels.
    int h = skip * static_cast<int>(lines.size()) + 2 * o;
    int w = maxWidth + 2 * o;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // Outlines of every piece go down before any glyph, so no outline covers a neighbour's letters.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& line = lines[li];
            // Lines align within the widest line, not within wrapWidth: with a widest line of 200,
            // a 150-pixel line starts at 50 for right and 25 for centre.
            int lx = rq.align == engine::Text::Align::Left     ? 0
                     : rq.align == engine::Text::Align::Right ? maxWidth - line.width
                                                               : (maxWidth - line.width) / 2;
            int y = static_cast<int>(li) * skip;
            for (const Piece& p : line.pieces) {
                if (TrimRight(p.text).empty()) continue;
                TTF_Font* f = Font(rq.font, p.bold, px, pass == 0 ? o : 0);
                if (!f) continue;
                // The outline fades with its text: at text alpha 128 its own alpha becomes 235 *
                // 128 / 255 = 117.
                SDL_Color c = pass == 0 ? SDL_Color{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b,
                                                    static_cast<Uint8>(kOutlineColor.a * p.color.a / 255)}
                                        : p.color;
                SDL_Surface* glyphs = ToArgb(TTF_RenderUTF8_Blended(f, p.text.c_str(), c));
                if (!glyphs) continue;
                // Outlined glyphs extend o pixels further on each side, so the fill moves right
                // and down by o to sit in the middle of them.
                int shift = pass == 0 ? 0 : o;
                BlendOver(glyphs, out, lx + p.x + shift, y + shift);
                SDL_FreeSurface(glyphs);
            }
        }
    }
    return out;
}

const TextCache::Label* TextCache::Get(const Request& rq) {
    if (!ttfReady_ || rq.text.empty()) return nullptr;
    SDL_Color c = ToSdl(rq.base);
    // The text, then its look; written over a kept buffer, so a frame of cache hits allocates nothing.
    char look[96];
    int n = std::snprintf(look, sizeof look, "\x1f%d|%d|%d|%d|%c|%d,%d,%d,%d", rq.pixelSize, static_cast<int>(rq.font),
                          static_cast<int>(rq.align), rq.wrapWidth, rq.outline ? 'o' : '-', c.r, c.g, c.b, c.a);
    key_.assign(rq.text);
    // snprintf returns the length it wanted, or a negative value on failure, so the clamp keeps
    // the append inside the buffer.
    key_.append(look, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof look) - 1)));
    auto it = labels_.find(key_);
    if (it != labels_.end()) {
        it->second.lastUsed = frame_;
        // An entry without a texture is a remembered failure: it is not drawn again while it keeps
        // being asked for.
        return it->second.texture ? &it->second : nullptr;
    }
    // Copied before the font details are appended to key_: labels_ is searched by the short key,
    // while only the store needs the long one.
    const std::string key = key_;
    Label label;
    label.lastUsed = frame_;
    // Drawn before (in this run or an earlier one): read back instead of laid out and drawn again.
    key_ += fontsDrawn_;
    const uint64_t kept = PictureStore::Key(key_, -1, -1);
    SDL_Surface* s = store_.Load(kept);
    if (!s && (s = RenderLabel(rq))) store_.Save(kept, s);
    if (s) {
        label.w = s->w;
        label.h = s->h;
        label.texture = MakeTexture(renderer_, s);
        // EndFrame subtracts this same product, so a label without a texture must have zero sizes
        // or the total would drift.
        if (label.texture) bytes_ += static_cast<size_t>(label.w) * label.h * 4;
        else label.w = label.h = 0;
    }
    // References into an unordered_map survive later insertions, so the returned pointer stays
    // good while other labels are added.
    auto& stored = labels_[key] = label;
    return stored.texture ? &stored : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    bool over = bytes_ > kLabelBudget;
    for (auto it = labels_.begin(); it != labels_.end();) {
        // The counter has already moved on, so a label drawn in the frame just ended has idle 1
        // and survives even over budget. One not drawn reaches 2 and goes if the total was over;
        // otherwise it goes at 121.
        uint64_t idle = frame_ - it->second.lastUsed;
        if (idle > kLabelFrames || (over && idle > 1)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            bytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
