#include "core/Thumbnails.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace Thumbnails {

namespace {

// "<stem>-<ticks>.png": the ticks of the file, or nothing when the name is not one of the tank's.
std::optional<uint64_t> TicksOf(const std::string& file, const std::string& stem) {
    // The 5 is the dash and ".png", so at least one digit must remain: with a 16-digit stem the
    // shortest name accepted has 22 characters.
    if (file.size() <= stem.size() + 5 || file.compare(0, stem.size(), stem) != 0 || file[stem.size()] != '-')
        return std::nullopt;
    if (file.compare(file.size() - 4, 4, ".png") != 0) return std::nullopt;
    const std::string digits = file.substr(stem.size() + 1, file.size() - stem.size() - 5);
    if (digits.empty() || digits.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

bool IsThumbnailName(const std::string& file) {
    if (file.size() < 16 + 1 + 1 + 4) return false;
    for (size_t i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(file[i]))) return false;
    return TicksOf(file, file.substr(0, 16)).has_value();
}

// Earlier builds kept every store's pictures in "thumbnails" itself. Its pictures are the
// default store's: they move into that store's own folder, once, when the folder is first needed.
void AdoptSharedFolder(const fs::path& shared, const fs::path& own) {
    std::error_code ec;
    if (fs::exists(own, ec) || !fs::is_directory(shared, ec)) return;
    fs::create_directories(own, ec);
    if (ec) return;
    std::vector<fs::path> pictures;
    for (fs::directory_iterator it(shared, ec), end; !ec && it != end; it.increment(ec))
        if (IsThumbnailName(it->path().filename().string()) && it->is_regular_file(ec)) pictures.push_back(it->path());
    for (const fs::path& p : pictures) fs::rename(p, own / p.filename(), ec);
}

}  // namespace

std::string Folder(const std::string& storePath) {
    // Absolute, so a store named relative to the working folder (--prefs p.sqlite) gives picture
    // paths that the sprite loader does not take for content paths.
    std::error_code ec;
    fs::path whole = fs::absolute(fs::path(storePath), ec);
    const fs::path store = ec ? fs::path(storePath) : whole;
    const fs::path dir = store.parent_path();
    const fs::path shared = dir.empty() ? fs::path("thumbnails") : dir / "thumbnails";
    // Each store its own folder: two stores in one folder may both have a tank named Coral.
    const fs::path own = shared / store.filename();
    if (store.filename() == kDefaultStoreFile) AdoptSharedFolder(shared, own);
    return own.string();
}

std::string Stem(std::string_view tank) {
    uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned, so a non-ASCII name gives the same stem whether char is signed
    // or not.
    for (unsigned char c : tank) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string NewFile(const std::string& storePath, std::string_view tank, int64_t ticks) {
    // A negative moment becomes 0, since TicksOf would reject a minus sign among the digits.
    return (fs::path(Folder(storePath)) / (Stem(tank) + "-" + std::to_string(std::max<int64_t>(0, ticks)) + ".png"))
        .string();
}

std::optional<std::string> Latest(const std::string& storePath, std::string_view tank) {
    const std::string stem = Stem(tank);
    std::optional<std::string> best;
    uint64_t bestTicks = 0;
    std::error_code ec;
    // A folder that does not exist sets ec, which ends the loop at once and gives no thumbnail.
    for (fs::directory_iterator it(Folder(storePath), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto t = TicksOf(name, stem);
        // Ticks are compared as numbers, so 10 is newer than 9, which sorting by name would get
        // wrong.
        if (t && (!best || *t > bestTicks)) best = it->path().string(), bestTicks = *t;
    }
    return best;
}

void RemoveOthers(const std::string& storePath, std::string_view tank, const std::string& keep) {
    const std::string stem = Stem(tank);
    std::error_code ec;
    std::vector<fs::path> old;
    for (fs::directory_iterator it(Folder(storePath), ec), end; !ec && it != end; it.increment(ec))
        if (TicksOf(it->path().filename().string(), stem) && it->path().string() != keep) old.push_back(it->path());
    // Files are removed only after the listing ends, so the folder does not change under the
    // iterator.
    for (const fs::path& p : old) fs::remove(p, ec);
}

}  // namespace Thumbnails
