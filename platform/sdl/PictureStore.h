#pragma once
// Rasterized pictures kept on disk between runs. Rasterizing the tank's water, sand and plants
// costs most of a start; the next start reads the same pixels back instead. A picture is found
// by a key made of the SVG text itself, the size asked for and the rasterizer's version, so an
// edited picture or a new library is simply a miss, never a stale picture.
//
// Files are written beside their place and renamed into it, so two games (or two threads) never
// see half a file; a file that does not read back whole is a miss. Past the folder's budget the
// pictures used longest ago go.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class PictureStore {
public:
    static constexpr uint64_t kBudgetBytes = 64u << 20;

    // `folder` empty: keeps nothing (every Load misses, Save does nothing).
    explicit PictureStore(std::string folder, uint64_t budgetBytes = kBudgetBytes);

    // The user's: $XDG_CACHE_HOME/tankful/pictures, else ~/.cache/tankful/pictures. Off in the
    // browser build, without a home folder, or with TANKFUL_PICTURE_STORE=off.
    static PictureStore& User();

    // The key of `svg` rasterized for `width` x `height` (as asked of the rasterizer, 0 = by the
    // other side).
    static uint64_t Key(std::string_view svg, int width, int height);

    // The picture kept under `key` (ARGB8888, the caller's to free), or nullptr.
    SDL_Surface* Load(uint64_t key) const;
    // Whether a picture is kept under `key` (without reading it).
    bool Has(uint64_t key) const;
    // Keeps an ARGB8888 picture under `key`; quietly does nothing when it cannot.
    void Save(uint64_t key, const SDL_Surface* argb);

    const std::string& folder() const { return folder_; }
    bool enabled() const { return !folder_.empty(); }

private:
    std::string FileOf(uint64_t key) const;
    void Prune();  // before the first picture a run writes, then every half budget written

    std::string folder_;
    uint64_t budget_;
    std::once_flag pruned_;
    std::atomic<uint64_t> serial_{0};
    std::atomic<uint64_t> written_{0};  // bytes written since the folder was last looked over
    std::mutex pruning_;
};

}  // namespace platform
