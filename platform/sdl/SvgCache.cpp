#include "platform/sdl/SvgCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/sdl/SurfaceOps.h"

namespace platform {

namespace {
constexpr int kMaxPixels = 4096;  // beyond any phone's texture limit worries
// Sizes, facings and angles of one picture in use at once: a species' every fish, each at its
// own size, with its tail's few angles.
constexpr size_t kMaxVariants = 256;
// The sized copies (textures and the unturned sources of turns) together; past this the ones
// unused longest go. A tank of 100 fish at today's sizes draws from about 20 MB of them every
// frame: under that, the sources of the fish on screen are dropped and made again frame after
// frame. (The kept turns have a budget of their own, turnBudget_.)
constexpr size_t kVariantBudget = 32u << 20;

size_t Bytes(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

void Mirror(SDL_Surface* s, bool flipX, bool flipY) {
    auto row = [s](int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); };
    if (flipX)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    if (flipY)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

// With `list` full (`cap` entries), the one drawn longest ago goes, through `drop`.
template <class Entry, class Drop>
void DropLeastRecent(std::vector<Entry>& list, size_t cap, Drop drop) {
    if (list.size() < cap) return;
    auto oldest = std::min_element(list.begin(), list.end(),
                                   [](const Entry& a, const Entry& b) { return a.lastUsed < b.lastUsed; });
    drop(*oldest);
    list.erase(oldest);
}

// Of every picture's `list` (a member), the entries no frame drew since the one before, oldest
// first, handed to `drop` until it says no more (`old` is kept between calls: this may run every
// frame).
template <class Pictures, class Entry, class Drop>
void DropOldest(Pictures& pictures, uint64_t frame, std::vector<std::pair<uint64_t, Entry*>>& old,
                std::vector<Entry> SvgCache::Picture::*list, Drop drop) {
    old.clear();
    for (auto& [key, p] : pictures)
        for (Entry& e : p.*list)
            if (e.lastUsed + 1 < frame) old.emplace_back(e.lastUsed, &e);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, e] : old)
        if (!drop(*e)) break;
}

// A copy of `s` at w x h: stretched straight from it, or duplicated at its own size.
SDL_Surface* SizedCopy(SDL_Surface* s, int w, int h) {
    if (s->w == w && s->h == h) return SDL_DuplicateSurface(s);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    return out;
}
}  // namespace

int SizeBucket(float pixels) {
    int p = std::clamp(static_cast<int>(std::ceil(pixels)), 1, kMaxPixels);
    int octave = 1;
    while (octave < p) octave <<= 1;
    // Past 1024 pixels (the water and the sand, drawn a little wider than the screen) a step of
    // an eighth of an octave would rasterize up to two fifths more pixels than are drawn, and a
    // backdrop is the slowest picture of a start; its size seldom changes, so finer steps there.
    int step = p > 1024 ? 64 : std::max(16, octave / 8);
    return std::min(kMaxPixels, (p + step - 1) / step * step);
}

std::string SpriteFile(const std::string& path) { return engine::ContentFile(path); }

// A PNG (a tank's thumbnail) is read at its own size and stretched to the one asked for.
SDL_Surface* LoadPngAt(const std::string& file, int width, int height) {
    SDL_Surface* raw = ToArgb(IMG_Load(file.c_str()));
    if (!raw || (width <= 0 && height <= 0)) return raw;
    if (width <= 0) width = std::max(1, raw->w * height / std::max(1, raw->h));
    if (height <= 0) height = std::max(1, raw->h * width / std::max(1, raw->w));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_SoftStretchLinear(raw, nullptr, out, nullptr) != 0) SDL_FreeSurface(out), out = nullptr;
    SDL_FreeSurface(raw);
    return out;
}

SDL_Surface* RasterizeSvgFile(const std::string& file, int width, int height, PictureStore& store, bool* kept) {
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) return LoadPngAt(file, width, height);
    size_t size = 0;
    void* data = SDL_LoadFile(file.c_str(), &size);  // SDL's error says why when it cannot
    if (!data) return nullptr;
    SDL_Surface* s = RasterizeSvgData(std::string_view(static_cast<const char*>(data), size), width, height, store, kept);
    SDL_free(data);
    return s;
}

SDL_Surface* RasterizeSvgText(const std::string& svg, int width, int height, PictureStore& store, bool* kept) {
    return RasterizeSvgData(svg, width, height, store, kept);
}

SDL_Surface* RasterizeSvgData(std::string_view svg, int width, int height, PictureStore& store, bool* kept) {
    const uint64_t key = PictureStore::Key(svg, width, height);
    if (kept) *kept = false;
    if (SDL_Surface* s = store.Load(key)) {
        if (kept) *kept = true;
        return s;
    }
    if (svg.empty()) {
        IMG_SetError("Couldn't parse SVG image");  // as SDL_image says of any other file without a picture
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = ToArgb(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    store.Save(key, s);
    return s;
}

SDL_Texture* MakeTexture(SDL_Renderer* r, SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// ---- the warming threads ---------------------------------------------------------------------

// Jobs run biggest file first. A job is in exactly one place at a time: queued, in flight, or
// done; Claim lets a draw that needs the picture now take it from wherever it is, so one picture
// is never rasterized twice at once nor entered in the cache twice.
class SvgCache::Warmer {
public:
    struct Job {
        std::string key, path, file;
        Plan plan;
        int width = 0, height = 0;
        uintmax_t fileBytes = 0;
        size_t bytes = 0;          // of the picture, roughly
        std::string svg;           // for pictures made from text (shapes): the SVG itself
        bool text = false;
        bool toStore = false;      // made for a later run or a later draw: kept on disk only
        SDL_Surface* surf = nullptr;  // once done; nullptr when it failed
    };

    Warmer(int threads, PictureStore& store) : store_(store) {
        // SDL shares one pixel-format record per format among all surfaces, counted under a
        // lock of its own that thread checkers cannot see; the last surface of a format frees
        // it and the next one makes it again. Held here from before the threads start until
        // after they end, the formats the workers make (SVG output, ARGB copies) are never
        // freed or remade while they run.
        for (Uint32 f : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) pinned_.push_back(SDL_AllocFormat(f));
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~Warmer() {
        {
            std::lock_guard<std::mutex> l(m_);
            stop_ = true;
        }
        work_.notify_all();
        for (auto& t : threads_) t.join();
        for (auto& d : done_) SDL_FreeSurface(d.surf);
        for (SDL_PixelFormat* f : pinned_) SDL_FreeFormat(f);
    }

    bool Known(const std::string& key) const {
        std::lock_guard<std::mutex> l(m_);
        if (inFlight_.count(key)) return true;
        auto same = [&](const Job& j) { return j.key == key; };
        return std::any_of(queue_.begin(), queue_.end(), same) || std::any_of(done_.begin(), done_.end(), same);
    }

    void Add(std::vector<Job> jobs) {
        if (jobs.empty()) return;
        {
            std::lock_guard<std::mutex> l(m_);
            for (auto& j : jobs) pendingBytes_ += j.bytes, queue_.push_back(std::move(j));
            // Taken from the back: the biggest file last in the vector.
            std::stable_sort(queue_.begin(), queue_.end(),
                             [](const Job& a, const Job& b) { return a.fileBytes < b.fileBytes; });
        }
        work_.notify_all();
    }

    // The key's picture for a draw that needs it now. False when it was not warmed (or only
    // queued, then dropped: the caller rasterizes it itself); true with the surface (nullptr if
    // warming failed) when a worker had it, waiting for one that is at it. While it waits, the
    // other pictures the workers finish are handed to `meanwhile` (when given) as they come.
    bool Claim(const std::string& key, Job& out, const std::function<void(Job&)>& meanwhile = nullptr) {
        std::unique_lock<std::mutex> l(m_);
        auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.key == key; });
        if (queued != queue_.end()) {
            pendingBytes_ -= queued->bytes;
            queue_.erase(queued);
            return false;
        }
        while (inFlight_.count(key)) {
            auto other = meanwhile ? std::find_if(done_.begin(), done_.end(), [](const Job& j) { return !j.text; })
                                   : done_.end();
            if (other == done_.end()) {
                finished_.wait(l);
                continue;
            }
            Job j = std::move(*other);
            pendingBytes_ -= j.bytes;
            done_.erase(other);
            l.unlock();
            meanwhile(j);
            l.lock();
        }
        auto done = std::find_if(done_.begin(), done_.end(), [&](const Job& j) { return j.key == key; });
        if (done == done_.end()) return false;
        out = std::move(*done);
        pendingBytes_ -= out.bytes;
        done_.erase(done);
        return true;
    }

    bool PopDone(Job& out, bool text) {
        std::lock_guard<std::mutex> l(m_);
        auto done = std::find_if(done_.begin(), done_.end(), [&](const Job& j) { return j.text == text; });
        if (done == done_.end()) return false;
        out = std::move(*done);
        pendingBytes_ -= out.bytes;
        done_.erase(done);
        return true;
    }

    size_t Pending() const {
        std::lock_guard<std::mutex> l(m_);
        return queue_.size() + inFlight_.size() + done_.size();
    }
    size_t PendingBytes() const {
        std::lock_guard<std::mutex> l(m_);
        return pendingBytes_;
    }

private:
    // Rasterized into the store when it is not there yet (nullptr when it is, or on failure).
    SDL_Surface* RasterizeUnlessKept(std::string_view svg, int width, int height) {
        if (store_.Has(PictureStore::Key(svg, width, height))) return nullptr;
        return RasterizeSvgData(svg, width, height, store_);
    }

    void Run() {
        std::unique_lock<std::mutex> l(m_);
        for (;;) {
            work_.wait(l, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            Job j = std::move(queue_.back());
            queue_.pop_back();
            inFlight_.insert(j.key);
            l.unlock();
            if (j.toStore) {
                // Into the store and out of memory: the draw that needs it reads it back.
                if (j.text) SDL_FreeSurface(RasterizeUnlessKept(j.svg, 0, 0));
                else if (size_t n = 0; void* data = SDL_LoadFile(j.file.c_str(), &n)) {
                    SDL_FreeSurface(RasterizeUnlessKept({static_cast<const char*>(data), n}, j.width, j.height));
                    SDL_free(data);
                }
                l.lock();
                inFlight_.erase(j.key);
                finished_.notify_all();
                continue;
            }
            SDL_Surface* surf =
                j.text ? RasterizeSvgText(j.svg, 0, 0, store_) : RasterizeSvgFile(j.file, j.width, j.height, store_);
            std::string().swap(j.svg);
            l.lock();
            inFlight_.erase(j.key);
            if (stop_) {
                SDL_FreeSurface(surf);
                pendingBytes_ -= j.bytes;
            } else {
                j.surf = surf;
                done_.push_back(std::move(j));
            }
            finished_.notify_all();
        }
    }

    mutable std::mutex m_;
    std::condition_variable work_, finished_;
    std::vector<Job> queue_;
    std::unordered_set<std::string> inFlight_;
    std::vector<Job> done_;
    size_t pendingBytes_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
    std::vector<SDL_PixelFormat*> pinned_;
    PictureStore& store_;
};

// ---- the cache ------------------------------------------------------------------------------

SvgCache::SvgCache(SDL_Renderer* r, bool exact, PictureStore& store) : renderer_(r), exact_(exact), store_(store) {}

SvgCache::~SvgCache() {
    warmer_.reset();  // no thread may still be at work when the pictures go
    // The kept turns at once, not picture by picture (each a pass over all of them).
    for (KeptTurn& k : turns_) SDL_FreeSurface(k.pixels);
    turns_.clear();
    for (auto& [key, p] : pictures_) Free(p);
}

void SvgCache::Free(Picture& p) {
    if (p.texture) SDL_DestroyTexture(p.texture), bytes_ -= Bytes(p.w, p.h);
    if (p.silhouette) SDL_DestroyTexture(p.silhouette), bytes_ -= Bytes(p.w, p.h);
    if (p.pixels) SDL_FreeSurface(p.pixels), bytes_ -= Bytes(p.w, p.h);
    for (auto& v : p.variants) {
        SDL_DestroyTexture(v.texture);
        bytes_ -= Bytes(v.tw, v.th);
        variantBytes_ -= Bytes(v.tw, v.th);
    }
    for (auto& u : p.uprights) FreeUpright(u);
    for (size_t i = 0; i < turns_.size(); ++i)
        if (turns_[i].pixels && turns_[i].key.picture == &p) FreeKept(static_cast<int32_t>(i));
    p = Picture{};
}

SDL_Surface* SvgCache::Rasterize(const engine::Sprite& s, int bucket, bool landscape) {
    bool kept = false;
    SDL_Surface* surf = RasterizeSvgFile(SpriteFile(s.path), landscape ? bucket : 0, landscape ? 0 : bucket, store_, &kept);
    ++(kept ? fromStore_ : rasterizations_);
    return surf;
}

int SvgCache::BucketFor(const engine::Sprite& s, float pixelW, float pixelH) {
    // Rasterize along the longer natural side, at the scale that undersamples neither side.
    float major = std::max(pixelW, pixelH);
    if (s.width > 0 && s.height > 0) {
        float scale = std::max(pixelW / s.width, pixelH / s.height);
        major = scale * std::max(s.width, s.height);
    }
    return SizeBucket(std::max(major, 1.0f));
}

SvgCache::Plan SvgCache::PlanFor(const engine::Sprite& s, float pixelW, float pixelH, std::string& key) {
    Plan plan;
    plan.landscape = s.width <= 0 || s.height <= 0 || s.width >= s.height;
    plan.bucket = BucketFor(s, pixelW, pixelH);
    // path#bucket, written over the caller's buffer so a frame of cache hits allocates nothing.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, plan.bucket).ptr;
    key.assign(s.path);
    key += '#';
    key.append(digits, end);
    return plan;
}

SvgCache::Picture* SvgCache::Get(const engine::Sprite& s, float pixelW, float pixelH) {
    if (s.path.empty() || failed_.count(s.path)) return nullptr;
    Plan plan = PlanFor(s, pixelW, pixelH, key_);
    auto it = pictures_.find(key_);
    if (it != pictures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    const std::string key = key_;
    SDL_Surface* surf = nullptr;
    Warmer::Job warm;
    // Waiting for a worker (the first frame's biggest picture), the ones the others finish
    // meanwhile become textures, so the rest of the frame finds them made.
    bool claimed = warmer_ && warmer_->Claim(key, warm, [this](Warmer::Job& j) {
        TakeWarmed(j.key, j.path, j.surf, j.plan);
    });
    if (claimed && warm.surf) {
        surf = warm.surf;
        ++warmed_;
    } else {
        surf = Rasterize(s, plan.bucket, plan.landscape);
    }
    if (!surf) {
        failed_.insert(s.path);
        engine::Log::Line("Cannot draw sprite " + s.path + ": " + IMG_GetError());
        return nullptr;
    }
    return Insert(key, s.path, surf, plan);
}

SvgCache::Picture* SvgCache::Insert(const std::string& key, const std::string& path, SDL_Surface* surf,
                                    const Plan& plan) {
    Picture p;
    p.w = surf->w;
    p.h = surf->h;
    p.bucket = plan.bucket;
    p.landscape = plan.landscape;
    p.lastUsed = frame_;
    if (exact_) {
        p.pixels = SDL_DuplicateSurface(surf);
        if (p.pixels) bytes_ += Bytes(p.w, p.h);
    }
    p.texture = MakeTexture(renderer_, surf);
    if (!p.texture) {
        Free(p);
        failed_.insert(path);
        engine::Log::Line("Cannot draw sprite " + path + ": " + SDL_GetError());
        return nullptr;
    }
    bytes_ += Bytes(p.w, p.h);
    return &(pictures_[key] = p);
}

// ---- warming

size_t SvgCache::Warm(const std::vector<WarmRequest>& requests, bool forThisFrame) {
    const bool toStore = !forThisFrame && store_.enabled();
    std::vector<Warmer::Job> jobs;
    size_t pending = warmer_ ? warmer_->PendingBytes() : 0;
    std::unordered_set<std::string> seen;
    for (const WarmRequest& r : requests) {
        if (!r.sprite || r.sprite->path.empty() || failed_.count(r.sprite->path)) continue;
        if (!std::isfinite(r.pixelW) || !std::isfinite(r.pixelH) || std::max(r.pixelW, r.pixelH) < 1) continue;
        const engine::Sprite& s = *r.sprite;
        Plan plan = PlanFor(s, r.pixelW, r.pixelH, key_);
        // What is settled already is passed over before `seen` takes a copy of its key, so a
        // rescan of a scene whose pictures are all made or kept allocates nothing.
        if (pictures_.count(key_) || warmFailed_.count(key_)) continue;
        if (toStore && warmStored_.count(key_)) continue;
        if (warmer_ && warmer_->Known(key_)) continue;
        if (!seen.insert(key_).second) continue;
        Warmer::Job j;
        j.key = key_;
        j.path = s.path;
        j.file = SpriteFile(s.path);
        j.plan = plan;
        j.width = plan.landscape ? plan.bucket : 0;
        j.height = plan.landscape ? 0 : plan.bucket;
        float minor = s.width > 0 && s.height > 0 ? std::min(s.width, s.height) / std::max(s.width, s.height) : 1.0f;
        j.bytes = Bytes(plan.bucket, std::max(1, static_cast<int>(plan.bucket * minor))) * (exact_ ? 2 : 1);
        // A PNG (a thumbnail) is read, not rasterized: nothing to keep of it.
        j.toStore = toStore && !(j.file.size() > 4 && j.file.compare(j.file.size() - 4, 4, ".png") == 0);
        if (j.toStore) j.bytes = 0, warmStored_.insert(j.key);  // held by nobody, and made once
        else if (bytes_ + pending + j.bytes > kBudgetBytes / 2) break;  // never warm what would be evicted
        pending += j.bytes;
        auto size = fileBytes_.find(j.file);
        if (size == fileBytes_.end()) {
            std::error_code ec;
            uintmax_t n = std::filesystem::file_size(j.file, ec);
            size = fileBytes_.emplace(j.file, ec ? 0 : n).first;
        }
        j.fileBytes = size->second;
        jobs.push_back(std::move(j));
    }
    if (jobs.empty()) return 0;
    const size_t queued = jobs.size();
    StartWarmer();
    warmer_->Add(std::move(jobs));
    return queued;
}

void SvgCache::StartWarmer() {
    if (warmer_) return;
    // Leaves a core to the game's own thread (and the sound card's).
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    warmer_ = std::make_unique<Warmer>(std::clamp(cores - 2, 1, 3), store_);
}

namespace {
const std::string kTextKey = "svg-text:";  // never a sprite key (those end in #bucket)
}

void SvgCache::WarmText(const std::string& key, std::string svg, size_t bytes, bool forThisFrame) {
    const bool toStore = !forThisFrame && store_.enabled();
    size_t pending = warmer_ ? warmer_->PendingBytes() : 0;
    if (toStore) bytes = 0;
    else if (bytes_ + pending + bytes > kBudgetBytes / 2) return;
    if (warmer_ && warmer_->Known(kTextKey + key)) return;
    StartWarmer();
    Warmer::Job j;
    j.key = kTextKey + key;
    j.svg = std::move(svg);
    j.text = true;
    j.toStore = toStore;
    j.bytes = bytes;
    j.fileBytes = j.svg.size();
    std::vector<Warmer::Job> jobs;
    jobs.push_back(std::move(j));
    warmer_->Add(std::move(jobs));
}

SDL_Surface* SvgCache::ClaimWarmedText(const std::string& key) {
    Warmer::Job j;
    if (!warmer_ || !warmer_->Claim(kTextKey + key, j)) return nullptr;
    return j.surf;
}

bool SvgCache::PopWarmedText(std::string& key, SDL_Surface*& surf) {
    Warmer::Job j;
    if (!warmer_ || !warmer_->PopDone(j, true)) return false;
    key = j.key.substr(kTextKey.size());
    surf = j.surf;
    return true;
}

void SvgCache::PumpWarmed(double budgetMs) {
    if (!warmer_) return;
    auto start = std::chrono::steady_clock::now();
    Warmer::Job j;
    while (warmer_->PopDone(j, false)) {
        TakeWarmed(j.key, j.path, j.surf, j.plan);
        j = Warmer::Job{};
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() >= budgetMs) break;
    }
}

void SvgCache::TakeWarmed(const std::string& key, const std::string& path, SDL_Surface* surf, const Plan& plan) {
    if (!surf) {
        warmFailed_.insert(key);  // a draw will try again, and say why it cannot
    } else if (pictures_.count(key)) {
        SDL_FreeSurface(surf);
    } else {
        ++warmed_;
        if (Picture* p = Insert(key, path, surf, plan)) p->lastUsed = frame_;
    }
}

size_t SvgCache::warming() const { return warmer_ ? warmer_->Pending() : 0; }

SDL_Texture* SvgCache::Silhouette(const engine::Sprite& s, Picture& p) {
    if (p.silhouette) return p.silhouette;
    SDL_Surface* surf = Rasterize(s, p.bucket, p.landscape);
    if (!surf) return nullptr;
    Whiten(surf);
    p.silhouette = MakeTexture(renderer_, surf);
    if (p.silhouette) bytes_ += Bytes(p.w, p.h);
    return p.silhouette;
}

const SvgCache::Variant* SvgCache::Exact(Picture& p, int w, int h, bool flipX, bool flipY, int angle, SDL_FPoint pivot,
                                        int fullW) {
    if (!p.pixels || w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return nullptr;
    angle = ((angle % 360) + 360) % 360;
    for (auto& v : p.variants)
        if (v.w == w && v.h == h && v.flipX == flipX && v.flipY == flipY && v.angle == angle &&
            (angle == 0 || (v.pivot.x == pivot.x && v.pivot.y == pivot.y))) {
            v.lastUsed = frame_;
            // Unturned, the pixels are the same whatever the pivot, and the pivot lies in the
            // texture where it lies in the picture: this caller's, not the one it was made for
            // (a fish of the same size but another pivot would sit a pixel off).
            if (angle == 0) v.pivot = v.pivotInTexture = pivot;
            return &v;
        }
    Variant v;
    v.w = w, v.h = h, v.flipX = flipX, v.flipY = flipY, v.angle = angle, v.pivot = pivot, v.lastUsed = frame_;
    v.pivotInTexture = pivot;
    fullW = std::max(fullW, w);
    if (angle == 0 && fullW == w) {
        SDL_Surface* copy = SizedCopy(p.pixels, w, h);
        if (!copy) return nullptr;
        Mirror(copy, flipX, flipY);
        v.tw = copy->w, v.th = copy->h;
        v.texture = MakeTexture(renderer_, copy);
    } else {
        // Turned straight into the texture's own pixels: no surface between to fill and copy.
        // A narrowed picture (a fish turning round) is narrowed on the way, from the whole width.
        const Picture::Upright* u = UprightFor(p, fullW, h, flipX, flipY, true);
        if (!u) return nullptr;
        const SDL_Surface* upright = u->pixels;
        TurnedBox box = Turned(w, h, angle, pivot);
        v.tw = box.w, v.th = box.h;
        v.pivotInTexture = box.pivot;
        v.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, box.w, box.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (v.texture && SDL_LockTexture(v.texture, nullptr, &pixels, &pitch) == 0) {
            RotateInto(upright, angle, pivot, box, static_cast<uint32_t*>(pixels), pitch, static_cast<double>(w) / fullW);
            SDL_UnlockTexture(v.texture);
            SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeLinear);
        } else if (v.texture) {
            SDL_DestroyTexture(v.texture);
            v.texture = nullptr;
        }
    }
    if (!v.texture) return nullptr;
    DropLeastRecent(p.variants, kMaxVariants, [&](Variant& old) {
        SDL_DestroyTexture(old.texture);
        bytes_ -= Bytes(old.tw, old.th);
        variantBytes_ -= Bytes(old.tw, old.th);
    });
    bytes_ += Bytes(v.tw, v.th);
    variantBytes_ += Bytes(v.tw, v.th);
    if (p.variants.capacity() < kMaxVariants) p.variants.reserve(kMaxVariants);  // grown once, not in a frame later
    p.variants.push_back(v);
    return &p.variants.back();
}

SvgCache::Picture::Upright* SvgCache::UprightFor(Picture& p, int w, int h, bool flipX, bool flipY, bool pixels) {
    if (!p.pixels || w <= 0 || h <= 0 || w > kMaxPixels || h > kMaxPixels) return nullptr;
    auto sized = [&]() -> SDL_Surface* {
        SDL_Surface* copy = SizedCopy(p.pixels, w, h);
        if (copy) Mirror(copy, flipX, flipY);
        return copy;
    };
    for (auto& u : p.uprights)
        if (u.w == w && u.h == h && u.flipX == flipX && u.flipY == flipY) {
            u.lastUsed = frame_;
            if (pixels && !u.pixels) {
                if (!(u.pixels = sized())) return nullptr;
                bytes_ += Bytes(w, h);
                variantBytes_ += Bytes(w, h);
            }
            return &u;
        }
    SDL_Surface* copy = sized();
    if (!copy) return nullptr;
    // A fish turning round passes through many widths once; the few it swims at stay. All the
    // fish of a species near one size share the picture, each at its own size and both facings.
    constexpr size_t kMaxUprights = 64;
    DropLeastRecent(p.uprights, kMaxUprights, [&](Picture::Upright& old) { FreeUpright(old); });
    if (p.uprights.capacity() < kMaxUprights) p.uprights.reserve(kMaxUprights);
    p.uprights.push_back({copy, w, h, flipX, flipY, frame_, {}, {}});
    bytes_ += Bytes(w, h);
    variantBytes_ += Bytes(w, h);
    return &p.uprights.back();
}

const TurnPicture* SvgCache::TurnableFor(Picture& p, int w, int h, bool flipX, bool flipY) {
    Picture::Upright* u = UprightFor(p, w, h, flipX, flipY, false);
    if (!u) return nullptr;
    if (!u->turnable.pixels) {
        if (!u->pixels) {
            if (!(u = UprightFor(p, w, h, flipX, flipY, true))) return nullptr;
        }
        u->turnable = MakeTurnPicture(u->pixels);
        if (!u->turnable.pixels) return nullptr;
        bytes_ += Bytes(u->turnable.pixels->w, u->turnable.pixels->h);
        variantBytes_ += Bytes(u->turnable.pixels->w, u->turnable.pixels->h);
        // Turned straight on or into kept copies, the sized picture is not needed again (a tail
        // keeps only its own corner of its fish's canvas); Exact makes it again if it is.
        SDL_FreeSurface(u->pixels);
        u->pixels = nullptr;
        bytes_ -= Bytes(u->w, u->h);
        variantBytes_ -= Bytes(u->w, u->h);
    }
    return &u->turnable;
}

const TurnPicture* SvgCache::FoundTurnable(Picture& p, int w, int h, bool flipX, bool flipY, const TurnSolid*& solid) {
    solid = nullptr;
    for (auto& u : p.uprights)
        if (u.w == w && u.h == h && u.flipX == flipX && u.flipY == flipY) {
            if (!u.turnable.pixels) return nullptr;
            u.lastUsed = frame_;
            if (!u.solid.made()) {
                FindRowSpans(u.turnable.pixels, solidRows_);
                u.solid.Make(solidRows_);
            }
            solid = &u.solid;
            return &u.turnable;
        }
    return nullptr;
}

const SvgCache::KeptTurn* SvgCache::FindKeptTurn(const Picture& p, int w, int h, bool flipX, bool flipY, int angle,
                                                 SDL_FPoint pivot, int fullW, bool cropped) const {
    if (w <= 0 || h <= 0 || turns_.empty()) return nullptr;
    const TurnKey key = TurnKey::Of(p, w, h, flipX, flipY, angle, pivot, fullW, cropped);
    const int32_t at = FindTurn(key, key.Hash());
    return at >= 0 ? &turns_[static_cast<size_t>(at)] : nullptr;
}

SvgCache::TurnKey SvgCache::TurnKey::Of(const Picture& p, int w, int h, bool flipX, bool flipY, int angle,
                                        SDL_FPoint pivot, int fullW, bool cropped) {
    TurnKey key;
    key.picture = &p, key.w = w, key.h = h, key.fullW = std::max(fullW, w), key.angle = ((angle % 360) + 360) % 360;
    key.pivot = pivot, key.flipX = flipX, key.flipY = flipY, key.cropped = cropped;
    return key;
}

uint64_t SvgCache::TurnKey::Hash() const {
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<uint64_t>(u);
    };
    uint64_t out = reinterpret_cast<uintptr_t>(picture);
    auto mix = [&out](uint64_t v) {
        out ^= v + 0x9e3779b97f4a7c15ull + (out << 6) + (out >> 2);
        out *= 0xff51afd7ed558ccdull;
    };
    mix((static_cast<uint64_t>(w) << 32) | static_cast<uint32_t>(h));
    mix((static_cast<uint64_t>(fullW) << 32) | static_cast<uint32_t>(angle));
    mix((bits(pivot.x) << 32) | bits(pivot.y));
    mix(static_cast<uint64_t>(flipX) | static_cast<uint64_t>(flipY) << 1 | static_cast<uint64_t>(cropped) << 2);
    out ^= out >> 29;
    return out;
}

namespace {
constexpr size_t kTurnSlots = 2 * SvgCache::kMaxTurns;  // a power of two
constexpr size_t kAskSlots = 16384;                     // a power of two
static_assert((kTurnSlots & (kTurnSlots - 1)) == 0 && (kAskSlots & (kAskSlots - 1)) == 0);
// Kept turns no frame drew for this long go even under the budget.
constexpr uint64_t kStaleFrames = 4 * SvgCache::kAskFrames;
// How often the kept turns are looked over (sooner once one was left out for memory).
constexpr uint64_t kSweepFrames = 30;
constexpr uint64_t kSweepRefusedFrames = 8;
// Frames running a turn is asked for before, with the budget taken, it makes room for itself.
constexpr uint32_t kHeldFrames = 16;
}  // namespace

int32_t SvgCache::FindTurn(const TurnKey& key, uint64_t hash) const {
    const uint32_t tag = static_cast<uint32_t>(hash >> 32);
    for (size_t i = hash & (kTurnSlots - 1);; i = (i + 1) & (kTurnSlots - 1)) {
        const TurnSlot& slot = turnSlots_[i];
        if (slot.index < 0) return -1;
        if (slot.tag != tag) continue;  // told apart without reading the entry
        const KeptTurn& k = turns_[static_cast<size_t>(slot.index)];
        if (k.hash == hash && k.key == key) return slot.index;
    }
}

void SvgCache::IndexTurn(int32_t index) {
    const uint64_t hash = turns_[static_cast<size_t>(index)].hash;
    size_t i = hash & (kTurnSlots - 1);
    while (turnSlots_[i].index >= 0) i = (i + 1) & (kTurnSlots - 1);
    turnSlots_[i] = {index, static_cast<uint32_t>(hash >> 32)};
}

void SvgCache::UnindexTurn(int32_t index) {
    constexpr size_t mask = kTurnSlots - 1;
    size_t i = turns_[static_cast<size_t>(index)].hash & mask;
    while (turnSlots_[i].index != index) i = (i + 1) & mask;
    // Linear probing's deletion: later entries of the run that may sit in the hole move back.
    for (size_t j = (i + 1) & mask; turnSlots_[j].index >= 0; j = (j + 1) & mask) {
        const size_t home = turns_[static_cast<size_t>(turnSlots_[j].index)].hash & mask;
        // Movable unless its home lies cyclically in (i, j].
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (between) continue;
        turnSlots_[i] = turnSlots_[j];
        i = j;
    }
    turnSlots_[i] = TurnSlot{};
}

const SvgCache::KeptTurn* SvgCache::KeptTurnFor(Picture& p, int w, int h, bool flipX, bool flipY, int angle,
                                                SDL_FPoint pivot, int fullW, bool cropped) {
    if (w <= 0 || h <= 0) return nullptr;
    ++turnAsks_;
    const TurnKey key = TurnKey::Of(p, w, h, flipX, flipY, angle, pivot, fullW, cropped);
    angle = key.angle, fullW = key.fullW;
    const uint64_t hash = key.Hash();
    if (turns_.empty()) {
        // Made once, at their full size: no frame after this one grows them.
        turns_.resize(kMaxTurns);
        freeTurns_.reserve(kMaxTurns);
        for (size_t i = kMaxTurns; i-- > 0;) freeTurns_.push_back(static_cast<int32_t>(i));
        turnSlots_.assign(kTurnSlots, TurnSlot{});
        asks_.assign(kAskSlots, Ask{});
        oldTurns_.reserve(kMaxTurns);
    }
    if (int32_t at = FindTurn(key, hash); at >= 0) {
        KeptTurn& k = turns_[static_cast<size_t>(at)];
        k.lastUsed = frame_;
        ++turnCounts_.reused;
        return &k;
    }
    // Asked for before, lately (by this sprite or another): kept from now on.
    Ask& ask = asks_[(hash >> 17) & (kAskSlots - 1)];
    const bool again = ask.hash == hash && ask.frame + kAskFrames >= frame_;
    // Asked for frame after frame for a while: a sprite held at this turn (a tail's beat stays
    // at an angle a few frames at most, where it turns back).
    ask.streak = again && ask.frame + 1 >= frame_ ? ask.streak + (ask.frame < frame_) : 0;
    const bool held = ask.streak >= kHeldFrames;
    ask.hash = hash, ask.frame = frame_;
    ++turnCounts_.straight;
    if (!again) return nullptr;
    const TurnPicture* source = TurnableFor(p, fullW, h, flipX, flipY);
    if (!source || !source->pixels) return nullptr;
    const double squeeze = static_cast<double>(w) / fullW;
    TurnedBox box = Turned(w, h, angle, pivot);
    SDL_Rect part{0, 0, box.w, box.h};
    if (cropped) {
        // The turned box of the drawn part, with the reach of the samples round it.
        const SDL_Rect& d = source->drawn;
        if (d.w <= 0 || d.h <= 0) return nullptr;
        double rad = angle * 3.14159265358979323846 / 180.0;
        double ca = std::cos(rad), sa = std::sin(rad);
        double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
        for (double cx : {d.x - 1.0, d.x + d.w + 1.0})
            for (double cy : {d.y - 1.0, d.y + d.h + 1.0}) {
                double dx = cx * squeeze - pivot.x, dy = cy - pivot.y;
                double rx = dx * ca - dy * sa + box.pivot.x, ry = dx * sa + dy * ca + box.pivot.y;
                x0 = std::min(x0, rx), x1 = std::max(x1, rx), y0 = std::min(y0, ry), y1 = std::max(y1, ry);
            }
        int px0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), py0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        int px1 = std::min(box.w, static_cast<int>(std::ceil(x1)) + 1), py1 = std::min(box.h, static_cast<int>(std::ceil(y1)) + 1);
        if (px0 >= px1 || py0 >= py1) return nullptr;
        part = {px0, py0, px1 - px0, py1 - py0};
    }
    const size_t bytes = Bytes(part.w, part.h);
    if (freeTurns_.empty() || turnBytes_ + bytes > turnBudget_) {
        // With the budget taken, only a sprite held at one turn (drawn from its copy every frame)
        // makes room, from copies not drawn lately; a turn that comes back once a beat waits for
        // room (made and dropped again before it came back, it would cost more than it saves).
        turnRefused_ = true;
        heldRefused_ = heldRefused_ || held;
        ++turnCounts_.refused;
        return nullptr;
    }
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, part.w, part.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) return nullptr;  // clear, as SDL makes it
    TurnOnto(*source, angle, pivot, box, pixels, -part.x, -part.y, {0, 0, part.w, part.h}, 255, squeeze);
    const int32_t index = freeTurns_.back();
    freeTurns_.pop_back();
    KeptTurn& k = turns_[static_cast<size_t>(index)];
    k.key = key, k.hash = hash, k.pixels = pixels, k.box = box, k.at = {part.x, part.y}, k.lastUsed = frame_;
    // The rows' list keeps the room the entry's last copy had (and dropped entries are taken
    // again first): once the copies have filled their budget, a tank allocates nothing for them.
    const size_t rows = static_cast<size_t>(part.h);
    if (k.rows.capacity() < rows) k.rows.reserve((rows + 255) / 256 * 256);
    FindRowSpans(pixels, k.rows);
    IndexTurn(index);
    ask.hash = 0;
    turnBytes_ += bytes;
    bytes_ += bytes;
    ++keptTurns_;
    ++turnCounts_.made;
    --turnCounts_.straight;
    return &k;
}

void SvgCache::FreeKept(int32_t index) {
    KeptTurn& k = turns_[static_cast<size_t>(index)];
    if (!k.pixels) return;
    UnindexTurn(index);
    const size_t bytes = Bytes(k.pixels->w, k.pixels->h);
    SDL_FreeSurface(k.pixels);
    k.pixels = nullptr;
    k.key = TurnKey{};
    k.hash = 0;
    turnBytes_ -= bytes;
    bytes_ -= bytes;
    --keptTurns_;
    ++turnCounts_.dropped;
    freeTurns_.push_back(index);
}

void SvgCache::SweepTurns() {
    // Past the budget (the tank has fewer fish than a while ago), or a copy left out for memory.
    const bool shrunk = turnBytes_ > turnBudget_;
    const bool overBudget = turnRefused_ || shrunk;
    // Asked for by a sprite held at its turn: room from any copy not drawn in the last two frames.
    // Else only from copies no beat came back to lately.
    const uint64_t idle = heldRefused_ || shrunk ? 2 : kAskFrames;
    sweptAt_ = frame_;
    turnRefused_ = heldRefused_ = false;
    oldTurns_.clear();
    for (size_t i = 0; i < turns_.size(); ++i) {
        const KeptTurn& k = turns_[i];
        if (!k.pixels || k.lastUsed + idle >= frame_) continue;
        if (k.lastUsed + kStaleFrames < frame_) FreeKept(static_cast<int32_t>(i));
        else if (overBudget) oldTurns_.emplace_back(k.lastUsed, static_cast<int32_t>(i));
    }
    if (!overBudget) return;
    // The copies drawn least lately go first: fish drift through angles and widths, and what the
    // last frames drew is what the next ones draw.
    std::sort(oldTurns_.begin(), oldTurns_.end());
    for (const auto& [used, index] : oldTurns_) {
        if (turnBytes_ <= turnBudget_ * 7 / 8 && freeTurns_.size() >= kMaxTurns / 8) break;
        FreeKept(index);
    }
}

void SvgCache::FreeUpright(Picture::Upright& u) {
    if (u.pixels) {
        SDL_FreeSurface(u.pixels);
        bytes_ -= Bytes(u.w, u.h);
        variantBytes_ -= Bytes(u.w, u.h);
    }
    if (u.turnable.pixels) {
        bytes_ -= Bytes(u.turnable.pixels->w, u.turnable.pixels->h);
        variantBytes_ -= Bytes(u.turnable.pixels->w, u.turnable.pixels->h);
        SDL_FreeSurface(u.turnable.pixels);
    }
    u = Picture::Upright{};
}

void SvgCache::EndFrame() {
    ++frame_;
    if (turnAsks_ > 0) {
        const size_t more = turnAsks_ > kTurnSprites ? (turnAsks_ - kTurnSprites) * kTurnBytesPerSprite : 0;
        // Grows at once with the tank and shrinks slowly (a frame with fewer fish in view).
        const size_t wanted = std::min(kMaxTurnBudget, kTurnBudget + more);
        const size_t down = std::max<size_t>((turnBudget_ - std::min(wanted, turnBudget_)) / 64, 1u << 20);
        turnBudget_ = wanted >= turnBudget_ ? wanted : std::max(wanted, turnBudget_ - down);
        turnAsks_ = 0;
    }
    if (keptTurns_ > 0 && (frame_ >= sweptAt_ + kSweepFrames || (turnRefused_ && frame_ >= sweptAt_ + kSweepRefusedFrames)))
        SweepTurns();
    if (variantBytes_ > kVariantBudget) EvictVariants();
    if (bytes_ - turnBytes_ > kBudgetBytes) Evict();  // the kept turns keep to a budget of their own
}

void SvgCache::EvictVariants() {
    // Oldest first, down to three quarters of the budget; what the last frame drew stays.
    DropOldest(pictures_, frame_, evictable_, &Picture::variants, [&](Variant& v) {
        if (variantBytes_ <= kVariantBudget * 3 / 4) return false;
        SDL_DestroyTexture(v.texture);
        v.texture = nullptr;
        bytes_ -= Bytes(v.tw, v.th);
        variantBytes_ -= Bytes(v.tw, v.th);
        return true;
    });
    for (auto& [key, p] : pictures_) std::erase_if(p.variants, [](const Variant& v) { return !v.texture; });
    // Then the unturned sources no frame has asked for lately.
    for (auto& [key, p] : pictures_) {
        if (variantBytes_ <= kVariantBudget * 3 / 4) break;
        std::erase_if(p.uprights, [&](Picture::Upright& u) {
            if (u.lastUsed + 1 >= frame_ || variantBytes_ <= kVariantBudget * 3 / 4) return false;
            FreeUpright(u);
            return true;
        });
    }
}

void SvgCache::Evict() {
    std::vector<std::pair<uint64_t, std::string>> old;
    for (auto& [key, p] : pictures_)
        if (p.lastUsed + 1 < frame_) old.emplace_back(p.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (auto& [used, key] : old) {
        if (bytes_ - turnBytes_ <= kBudgetBytes * 3 / 4) break;
        Free(pictures_[key]);
        pictures_.erase(key);
    }
}

}  // namespace platform
