/*
 * Turns a text request into a texture, trying three sources in turn: the labels in memory, the
 * picture store, and drawing afresh with RenderLabel. Get builds a key from the text and its look
 * for the first, and adds the fonts' identity for the second, because stored pictures outlive the
 * run. EndFrame advances the frame counter that Get stamps on labels, so it has to run once a
 * frame for idle labels to be freed.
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

// ---- labels --------------------------------------------------------------------------------

namespace {
constexpr uint64_t kLabelFrames = 120;  // frames a label may go unused before it is freed
// Counted as width x height x 4 bytes: a 200 x 40 label takes 32000.
constexpr size_t kLabelBudget = 32u << 20;  // past this, labels the last frame did not draw go at once
const SDL_Color kOutlineColor{8, 24, 40, 235};

SDL_Color ToSdl(const engine::Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* r, PictureStore& store) : renderer_(r), store_(store) {
    // Without a usable font the identity stays empty; Get returns before it would use it.
    if (!layout_.ready()) return;
    // What else decides a label's pixels: the font files (an updated font is another file) and
    // the library drawing them.
    const SDL_version* v = TTF_Linked_Version();
    char version[32];
    std::snprintf(version, sizeof version, "\x1e%d.%d.%d", v->major, v->minor, v->patch);
    fontsDrawn_ = version;
    const FontFiles& files = layout_.files();
    for (const std::string* file : {&files.title.regular, &files.title.bold, &files.body.regular, &files.body.bold,
                                    &files.fallback.regular, &files.fallback.bold}) {
        // The error_code overloads report a missing file through their return value instead of
        // throwing, so an unreadable font cannot stop construction.
        std::error_code ec;
        auto bytes = file->empty() ? 0 : std::filesystem::file_size(*file, ec);
        auto changed = file->empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(*file, ec);
        fontsDrawn_ += "|" + *file + ":" + std::to_string(static_cast<unsigned long long>(bytes)) + ":" +
                       std::to_string(static_cast<long long>(changed.time_since_epoch().count()));
    }
}

TextCache::~TextCache() {
    // SDL frees a renderer's textures along with it, so the cache must be destroyed before its
    // renderer.
    for (auto& [k, l] : labels_)
        if (l.texture) SDL_DestroyTexture(l.texture);
}

SDL_Surface* TextCache::RenderLabel(const Request& rq) {
    int px = std::clamp(rq.pixelSize, 1, 512);
    // About 7% of the size but at least one pixel: 28 px gives 2, and 10 px gives 1.
    int o = rq.outline ? std::max(1, static_cast<int>(std::lround(px * 0.07f))) : 0;
    TextLayout::Laid laid = layout_.Lay(rq.text, rq.base, rq.font, px, rq.wrapWidth);
    const std::vector<TextLayout::Line>& lines = laid.lines;
    const int maxWidth = laid.width;
    // Nothing visible to draw, or no font could be opened: Lay leaves the width at 0 in both
    // cases.
    if (maxWidth == 0) return nullptr;

    int skip = laid.lineSkip;
    int h = skip * static_cast<int>(lines.size()) + 2 * o;
    int w = maxWidth + 2 * o;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    // Outlines of every piece go down before any glyph, so no outline covers a neighbour's letters.
    for (int pass = o > 0 ? 0 : 1; pass < 2; ++pass) {
        for (size_t li = 0; li < lines.size(); ++li) {
            const TextLayout::Line& line = lines[li];
            // For a 60 px line in a 100 px label the start is 0 at left, 40 at right and 20
            // centred.
            int lx = rq.align == engine::Text::Align::Left     ? 0
                     : rq.align == engine::Text::Align::Right ? maxWidth - line.width
                                                               : (maxWidth - line.width) / 2;
            int y = static_cast<int>(li) * skip;
            for (const TextLayout::Piece& p : line.pieces) {
                if (TrimRight(p.text).empty()) continue;
                TTF_Font* f = laid.face ? layout_.Open(*laid.face, p.bold, px, pass == 0 ? o : 0) : nullptr;
                if (!f) continue;
                // The outline fades with its text: at text alpha 128 its own 235 becomes 235 * 128
                // / 255 = 117.
                SDL_Color c = pass == 0 ? SDL_Color{kOutlineColor.r, kOutlineColor.g, kOutlineColor.b,
                                                    static_cast<Uint8>(kOutlineColor.a * p.color.a / 255)}
                                        : p.color;
                SDL_Surface* glyphs = ToArgb(TTF_RenderUTF8_Blended(f, p.text.c_str(), c));
                if (!glyphs) continue;
                // An outlined glyph picture is larger by `o` on each side, so it starts at the
                // edge and the plain letters go `o` further in, landing in the middle of their
                // outline.
                int shift = pass == 0 ? 0 : o;
                BlendOver(glyphs, out, lx + p.x + shift, y + shift);
                SDL_FreeSurface(glyphs);
            }
        }
    }
    return out;
}

const TextCache::Label* TextCache::Get(const Request& rq) {
    if (!layout_.ready() || rq.text.empty()) return nullptr;
    SDL_Color c = ToSdl(rq.base);
    // The text, then its look; written over a kept buffer, so a frame of cache hits allocates nothing.
    char look[96];
    int n = std::snprintf(look, sizeof look, "\x1f%d|%d|%d|%d|%c|%d,%d,%d,%d", rq.pixelSize, static_cast<int>(rq.font),
                          static_cast<int>(rq.align), rq.wrapWidth, rq.outline ? 'o' : '-', c.r, c.g, c.b, c.a);
    key_.assign(rq.text);
    key_.append(look, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof look) - 1)));
    auto it = labels_.find(key_);
    // A label that failed is remembered with a null texture, so it is not drawn again each frame
    // while it is still being asked for.
    if (it != labels_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    // Copied before the font identity is appended below, since labels_ is indexed by the shorter
    // key.
    const std::string key = key_;
    Label label;
    label.lastUsed = frame_;
    // Drawn before (in this run or an earlier one): read back instead of laid out and drawn again.
    key_ += fontsDrawn_;
    const uint64_t kept = PictureStore::Key(key_, -1, -1);
    SDL_Surface* s = store_.Load(kept);
    if (!s && (s = RenderLabel(rq))) store_.Save(kept, s);
    if (s) {
        // The size is read first because MakeTexture frees the surface.
        label.w = s->w;
        label.h = s->h;
        label.texture = MakeTexture(renderer_, s);
        if (label.texture) bytes_ += static_cast<size_t>(label.w) * label.h * 4;
        else label.w = label.h = 0;
    }
    // References into an unordered_map survive rehashing, so the returned pointer holds until
    // EndFrame erases this label.
    auto& stored = labels_[key] = label;
    return stored.texture ? &stored : nullptr;
}

void TextCache::EndFrame() {
    ++frame_;
    bool over = bytes_ > kLabelBudget;
    for (auto it = labels_.begin(); it != labels_.end();) {
        // The counter has already moved on, so a label drawn in the frame just ended has idle 1
        // and survives even when over budget.
        uint64_t idle = frame_ - it->second.lastUsed;
        if (idle > kLabelFrames || (over && idle > 1)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // Failed labels have size 0 here, matching the nothing that was added for them.
            bytes_ -= static_cast<size_t>(it->second.w) * it->second.h * 4;
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
