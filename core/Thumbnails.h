#pragma once
// Where a tank's thumbnail lives: a PNG in the store's own folder inside "thumbnails" beside the
// store (thumbnails/prefs.sqlite/ for prefs.sqlite, so two stores in one folder never show each
// other's tanks; the pictures earlier builds kept in "thumbnails" itself are the default store's
// and move into its folder the first time it is needed), named from a hash of the tank's name (never the name itself, which may hold "/", "..", quotes or anything a
// player types) and the moment it was taken. A new thumbnail gets a new file, so a picture
// already shown is never confused with its successor; the older files of the tank are removed
// once the new one is written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Thumbnails {

// The file name of the game's own store (engine::Prefs::DefaultPath).
inline constexpr const char* kDefaultStoreFile = "prefs.sqlite";

// The folder beside the store file at `storePath`.
std::string Folder(const std::string& storePath);
// Sixteen hex digits of the name's 64-bit FNV-1a hash.
std::string Stem(std::string_view tank);
// The file for a thumbnail of `tank` taken at `ticks`.
std::string NewFile(const std::string& storePath, std::string_view tank, int64_t ticks);
// The newest thumbnail file of `tank`, if any.
std::optional<std::string> Latest(const std::string& storePath, std::string_view tank);
// Removes the tank's thumbnail files other than `keep`. Failures are ignored: an old picture
// left behind is only a few kilobytes.
void RemoveOthers(const std::string& storePath, std::string_view tank, const std::string& keep);

}  // namespace Thumbnails
