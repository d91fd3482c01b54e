/*
 * Stores ARGB8888 pixels as one file per key and hands them back as new SDL surfaces. Key hashes
 * what a drawing depends on, Save writes a temporary file and renames it, and Load checks a file
 * against its header before returning it. The file's modification time is how Load tells Prune
 * what is still in use. Prune also creates the folder, so it has to run before the first write.
 */
#include "platform/sdl/PictureStore.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/files.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A kept picture: this header, then w x h ARGB8888 pixels row after row, nothing between rows.
struct Header {
    char magic[4] = {'T', 'K', 'P', '1'};
    uint32_t w = 0, h = 0;
    // Fills bytes 12 to 15, so key starts at 16 and the struct written to disk has no padding.
    uint32_t zero = 0;
    // Repeated from the file name, so a file lying under another key's name is a miss.
    uint64_t key = 0;
};
static_assert(sizeof(Header) == 24);

constexpr int kMaxSide = 8192;
constexpr const char* kSuffix = ".px";

// Eight bytes a step (a start hashes every picture file it draws), the last few one by one.
uint64_t Mix(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        // Multiplying carries bits only upwards; this brings the high ones back down for the next
        // step.
        h ^= h >> 29;
    }
    for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

PictureStore::PictureStore(std::string folder, uint64_t budgetBytes) : folder_(std::move(folder)), budget_(budgetBytes) {}

PictureStore& PictureStore::User() {
    // Worked out once, at the first call: a setting changed later has no effect.
    static PictureStore store([] {
#ifdef __EMSCRIPTEN__
        return std::string();
#else
        if (engine::Setting("TANKFUL_PICTURE_STORE") == "off") return std::string();
        const std::string cache = engine::CacheFolder();
        return cache.empty() ? cache : cache + "/pictures";
#endif
    }());
    return store;
}

uint64_t PictureStore::Key(std::string_view svg, int width, int height) {
    uint64_t h = 0xcbf29ce484222325ull;
    const SDL_version* v = IMG_Linked_Version();
    // The SVG's length and both sizes go in ahead of the text. These 28 bytes take three
    // eight-byte steps and four single ones in Mix.
    const int32_t head[] = {2, v->major, v->minor, v->patch, width, height, static_cast<int32_t>(svg.size())};
    h = Mix(h, head, sizeof head);
    return Mix(h, svg.data(), svg.size());
}

std::string PictureStore::FileOf(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%016llx%s", static_cast<unsigned long long>(key), kSuffix);
    return folder_ + name;
}

SDL_Surface* PictureStore::Load(uint64_t key) const {
    if (folder_.empty()) return nullptr;
    const std::string file = FileOf(key);
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return nullptr;
    Header h;
    // The sides are checked before anything is allocated, so a damaged header can ask for at most
    // 8192 x 8192 x 4 bytes, 256 MiB.
    if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, Header{}.magic, 4) != 0 || h.key != key ||
        h.w == 0 || h.h == 0 || h.w > kMaxSide || h.h > kMaxSide)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.w), static_cast<int>(h.h), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const size_t row = static_cast<size_t>(h.w) * 4;
    bool whole = true;
    // SDL may pad its rows, while the file has none: one read does only when the pitch is exactly
    // the row.
    if (static_cast<size_t>(s->pitch) == row) {
        whole = std::fread(s->pixels, row * h.h, 1, f.get()) == 1;
    } else {
        for (int y = 0; whole && y < s->h; ++y)
            whole = std::fread(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, row, 1, f.get()) == 1;
    }
    // Nothing may follow: a file longer than its header says is not one this wrote.
    if (!whole || std::fgetc(f.get()) != EOF) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // Used now: the last to go when the folder is over its budget.
    std::error_code ec;
    // A failure here is ignored: the picture is still good, it just looks older to Prune.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return s;
}

bool PictureStore::Has(uint64_t key) const {
    if (folder_.empty()) return false;
    std::error_code ec;
    // Load may still miss on such a file, since its content is not checked here.
    return fs::is_regular_file(FileOf(key), ec);
}

void PictureStore::Save(uint64_t key, const SDL_Surface* argb) {
    if (folder_.empty() || !argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0 ||
        argb->w > kMaxSide || argb->h > kMaxSide)
        return;
    std::call_once(pruned_, [this] { Prune(); });
    const std::string file = FileOf(key);
    // The process id keeps two games apart, the serial two threads of one game.
    const std::string tmp = file + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial_++);
    Header h;
    h.w = static_cast<uint32_t>(argb->w);
    h.h = static_cast<uint32_t>(argb->h);
    h.key = key;
    bool ok = false;
    {
        File f(std::fopen(tmp.c_str(), "wb"));
        if (!f) return;
        ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1;
        const size_t row = static_cast<size_t>(argb->w) * 4;
        for (int y = 0; ok && y < argb->h; ++y)
            ok = std::fwrite(static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch, row, 1,
                             f.get()) == 1;
        // Flushed here because FileCloser drops the result of fclose; a full disk would otherwise
        // go unnoticed. The block then closes the file before the rename.
        ok = std::fflush(f.get()) == 0 && ok;
    }
    std::error_code ec;
    if (ok) fs::rename(tmp, file, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return;
    }
    // A long run that keeps making new pictures (a window resized for a while) looks over the
    // folder again every half budget written, so it never grows far past its budget.
    const uint64_t bytes = sizeof h + static_cast<uint64_t>(argb->w) * argb->h * 4;
    // fetch_add gives the sum before this picture. With the default 64 MiB budget, 1024 x 1024
    // pictures take 4 MiB and 24 bytes each, so the eighth passes 32 MiB and prunes.
    if (written_.fetch_add(bytes) + bytes > budget_ / 2) {
        std::lock_guard<std::mutex> l(pruning_);
        // Asked again under the lock: a thread that waited while another pruned usually finds the
        // count reset.
        if (written_.load() > budget_ / 2) {
            written_ = 0;
            Prune();
        }
    }
}

void PictureStore::Prune() {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    struct Kept {
        fs::file_time_type used;
        uintmax_t bytes;
        fs::path path;
    };
    std::vector<Kept> kept;
    uintmax_t total = 0;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from ec, so a file that vanishes meanwhile is skipped without ending the walk.
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        const fs::path& p = it->path();
        auto used = it->last_write_time(e);
        if (e) continue;
        if (p.extension() != kSuffix) {
            // Left by a run that stopped while writing.
            if (p.filename().string().find(".px.tmp") != std::string::npos && now - used > std::chrono::hours(1))
                fs::remove(p, e);
            continue;
        }
        uintmax_t bytes = it->file_size(e);
        if (e) continue;
        kept.push_back({used, bytes, p});
        total += bytes;
    }
    if (total <= budget_) return;
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& k : kept) {
        // Goes down to three quarters, 48 of 64 MiB, to leave room for new pictures before the
        // next removal.
        if (total <= budget_ * 3 / 4) break;
        std::error_code e;
        if (fs::remove(k.path, e)) total -= k.bytes;
    }
}

}  // namespace platform
