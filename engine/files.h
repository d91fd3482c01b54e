#pragma once
// The one way the game reaches files outside its store: content files read whole, the user's
// folders (data, cache, state, pictures) and the folders fonts are looked for in.
//
// Reading goes through a FileReader the platform installs (platform/sdl reads through SDL_RWops,
// so the same call reads a phone's app package or the browser's preloaded files); until one is
// installed, and in tests, files are read from the file system. A platform with a data folder of
// its own (a phone's, through SDL_GetPrefPath) says so here too. On the desktop the folders follow
// the XDG rules: a relative XDG_* value is invalid and ignored.
//
// Features never open a file, read the environment or spell a system path themselves.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a read found: the bytes, or why there are none.
struct FileRead {
    enum class Status { Read, Missing, TooLarge };
    Status status = Status::Missing;
    std::string bytes;  // at most `limit` of them when Read

    bool ok() const { return status == Status::Read; }
};

class FileReader {
public:
    virtual ~FileReader() = default;
    // The whole file when it holds at most `limit` bytes (a larger one is TooLarge); Missing when
    // it is not there or cannot be read.
    virtual FileRead Read(const std::string& path, size_t limit) const = 0;
    // The platform's own folder for the user's data, made when missing; "" where there is none
    // and the desktop's rules apply.
    virtual std::string OwnDataFolder() const { return ""; }
    // Whether the file is there to be read.
    virtual bool Exists(const std::string& path) const { return Read(path, 0).status != FileRead::Status::Missing; }
};

// Installs the platform's reader for the rest of the run (nullptr: the file system again). Called
// once at start, before any other thread reads.
void UseFileReader(std::shared_ptr<const FileReader> reader);

// Reads through the installed reader. A relative path is a content file (see ContentFile).
FileRead ReadFile(const std::string& path, size_t limit = 64u << 20);

// Whether the file is there to be read, as the installed reader sees it.
bool FileExists(const std::string& path);

// A content file's path from its name under the content folder ("fishes.json",
// "art/ui/dust.svg"); an absolute path is returned as it is.
std::string ContentFile(const std::string& name);

// An environment setting of the game's own (TANKFUL_CONTENT, TANKFUL_PICTURE_STORE ...); ""
// when it is not set.
std::string Setting(const char* name);

// $HOME, else the account's home folder; "" when there is neither.
std::string HomeFolder();

// The folder of the saved store: the platform's own, else $XDG_DATA_HOME/Tankful, else
// ~/.local/share/Tankful; made when missing. "" with `error` set when there is none and it
// cannot be made.
std::string DataFolder(std::string& error);

// $XDG_CACHE_HOME/tankful, else ~/.cache/tankful (not made here); "" when there is no home.
std::string CacheFolder();

// $XDG_STATE_HOME/Tankful, else ~/.local/state/Tankful (not made here), for what is worth keeping
// between runs but is not the player's data; "" when there is no home.
std::string StateFolder();

// $XDG_PICTURES_DIR (when it is an absolute path), else the pictures folder that
// ~/.config/user-dirs.dirs names (as xdg-user-dir PICTURES finds it), else ~/Pictures; then
// "/Tankful", made when missing. Returns "" with `error` set when there is no such folder and it cannot be made.
std::string PicturesFolder(std::string& error);

// The folders fonts are looked for in, most likely first.
std::vector<std::string> FontFolders();

// A platform's own way to find font files (fontconfig on the desktop): the path of the first of
// `fileNames` it knows, or "". Once one is installed it is the only way fonts are found; without
// one (the browser, tests) the font folders above are searched.
using FontFinder = std::function<std::string(const std::vector<std::string>& fileNames)>;
void UseFontFinder(FontFinder finder);

// A font file of `family` ("comfortaa"): the first of `fileNames` (most wanted first) in the
// family's usual folder under the font folders (truetype/comfortaa, opentype/comfortaa, TTF,
// comfortaa), else anywhere under them; "" when none is found. A desktop's own font finder
// (fontconfig) belongs here.
std::string FindFont(const std::string& family, const std::vector<std::string>& fileNames);

// A name that is safe as one file name on any system: letters, digits, spaces, '-', '_' and any
// non-ASCII letter are kept; everything else (slashes, dots at the start, control characters)
// becomes '_'. Never empty.
std::string SafeFileName(const std::string& name);

}  // namespace engine
