#include "engine/files.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/render.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads straight from the file system: the reader until the platform installs its own.
class PlainFiles : public FileReader {
public:
    FileRead Read(const std::string& path, size_t limit) const override {
        FileRead r;
        std::ifstream in(path, std::ios::binary);
        if (!in) return r;
        // Never more than the limit and one byte, whatever the file claims to be; the buffer
        // grows with what is read, never to the limit at once.
        char chunk[64 * 1024];
        while (r.bytes.size() <= limit) {
            in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit + 1 - r.bytes.size())));
            if (in.gcount() > 0) r.bytes.append(chunk, static_cast<size_t>(in.gcount()));
            if (!in) break;
        }
        if (in.bad()) return FileRead{};
        r.status = FileRead::Status::Read;
        if (r.bytes.size() > limit) r.bytes.resize(limit), r.status = FileRead::Status::TooLarge;
        return r;
    }
};

std::shared_ptr<const FileReader>& Installed() {
    static std::shared_ptr<const FileReader> reader = std::make_shared<PlainFiles>();
    return reader;
}

// An XDG base folder: the variable when it holds an absolute path, else `fallback` under home;
// "" when neither.
fs::path XdgBase(const char* variable, const char* fallback) {
    const std::string set = Setting(variable);
    if (!set.empty() && fs::path(set).is_absolute()) return set;
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return fs::path(home) / fallback;
}

// Makes `dir`; "" with `error` set when it cannot be made (`purpose` follows its name there).
std::string Made(const fs::path& dir, std::string& error, const std::string& purpose = "") {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the folder " + dir.string() + purpose + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way"));
        return "";
    }
    return dir.string();
}

}  // namespace

void UseFileReader(std::shared_ptr<const FileReader> reader) {
    Installed() = reader ? std::move(reader) : std::make_shared<PlainFiles>();
}

FileRead ReadFile(const std::string& path, size_t limit) { return Installed()->Read(path, limit); }

bool FileExists(const std::string& path) { return Installed()->Exists(path); }

std::string ContentFile(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    const std::string& dir = SpriteLibrary::ContentDir();
    return dir.empty() ? name : dir + "/" + name;
}

std::string Setting(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string HomeFolder() {
    std::string home = Setting("HOME");
    if (home.empty()) {
        const passwd* pw = getpwuid(getuid());
        if (pw && pw->pw_dir) home = pw->pw_dir;
    }
    return home;
}

std::string DataFolder(std::string& error) {
    if (std::string own = Installed()->OwnDataFolder(); !own.empty()) return own;
    const fs::path base = XdgBase("XDG_DATA_HOME", ".local/share");
    if (base.empty()) {
        error = "cannot find the user's data folder: neither XDG_DATA_HOME nor HOME is set";
        return "";
    }
    return Made(base / "Tankful", error, " for the store");
}

std::string CacheFolder() {
    const fs::path base = XdgBase("XDG_CACHE_HOME", ".cache");
    return base.empty() ? "" : (base / "tankful").string();
}

std::string StateFolder() {
    const fs::path base = XdgBase("XDG_STATE_HOME", ".local/state");
    return base.empty() ? "" : (base / "Tankful").string();
}

namespace {

// The pictures folder named in user-dirs.dirs ($XDG_CONFIG_HOME, else ~/.config), read by
// xdg-user-dir's rule: a line XDG_PICTURES_DIR="$HOME/..." or ="/absolute/path", the value in
// double quotes; anything else names no folder. The last such line counts.
fs::path UserDirsPictures() {
    const fs::path config = XdgBase("XDG_CONFIG_HOME", ".config");
    if (config.empty()) return {};
    const FileRead dirs = ReadFile((config / "user-dirs.dirs").string(), 64u << 10);
    if (!dirs.ok()) return {};
    fs::path found;
    size_t start = 0;
    while (start < dirs.bytes.size()) {
        size_t end = dirs.bytes.find('\n', start);
        if (end == std::string::npos) end = dirs.bytes.size();
        std::string line = dirs.bytes.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(" \t");
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
        if (first == std::string::npos || line.compare(first, kKey.size(), kKey) != 0) continue;
        const size_t open = first + kKey.size();
        const size_t close = line.find('"', open);
        if (close == std::string::npos) continue;
        const std::string value = line.substr(open, close - open);
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            const std::string home = HomeFolder();
            if (!home.empty()) found = fs::path(home) / value.substr(value.size() > 5 ? 6 : 5);
        } else if (!value.empty() && value.front() == '/') {
            found = value;
        }
    }
    return found.lexically_normal();
}

}  // namespace

std::string PicturesFolder(std::string& error) {
    fs::path base;
    const std::string set = Setting("XDG_PICTURES_DIR");
    if (!set.empty() && fs::path(set).is_absolute()) base = set;
    else base = UserDirsPictures();
    if (base.empty()) base = XdgBase("XDG_PICTURES_DIR", "Pictures");
    if (base.empty()) {
        error = "cannot find the pictures folder: neither XDG_PICTURES_DIR nor HOME is set";
        return "";
    }
    return Made(base / "Tankful", error);
}

std::vector<std::string> FontFolders() {
#if defined(__ANDROID__)
    return {"fonts"};  // packed into the app's assets beside the content
#elif defined(__EMSCRIPTEN__)
    return {"/fonts"};  // packed into the page's file system
#else
    return {"/usr/share/fonts", "/usr/local/share/fonts"};
#endif
}

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every font file under the font folders, walked once and only when a usual place came up empty.
const std::vector<fs::path>& AllFontFiles() {
    static const std::vector<fs::path> files = [] {
        std::vector<fs::path> out;
        for (const std::string& root : FontFolders()) {
            std::error_code ec;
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

}  // namespace

namespace {
FontFinder& InstalledFontFinder() {
    static FontFinder finder;
    return finder;
}
}  // namespace

void UseFontFinder(FontFinder finder) { InstalledFontFinder() = std::move(finder); }

std::string FindFont(const std::string& family, const std::vector<std::string>& fileNames) {
    if (const FontFinder& finder = InstalledFontFinder()) return finder(fileNames);
    const std::string dirs[] = {"truetype/" + family, "opentype/" + family, "TTF", family};
    const std::vector<std::string> roots = FontFolders();
    // Through the reader: a phone's fonts are assets of its package.
    for (const auto& n : fileNames)
        for (const auto& d : dirs)
            for (const auto& root : roots) {
                const std::string p = (fs::path(root) / d / n).string();
                if (FileExists(p)) return p;
            }
    for (const auto& n : fileNames)
        for (const auto& p : AllFontFiles())
            if (Lower(p.filename().string()) == Lower(n)) return p.string();
    return {};
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                          c == '-' || c == '_' || c >= 0x80;
        out += keep ? static_cast<char>(c) : '_';
    }
    if (out.empty()) out.push_back('_');
    return out;
}

}  // namespace engine
