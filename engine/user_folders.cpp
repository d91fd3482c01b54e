/*
 * Works out the user's home and pictures folders and turns free text into a file name.
 * PicturesFolder falls back on HomeFolder when the environment names no absolute pictures path,
 * then makes its folder on the spot. Failure comes back as an empty string with the reason in
 * `error`, which is left untouched on success.
 */
#include "engine/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home ? home : "";
}

std::string PicturesFolder(std::string& error) {
    fs::path base;
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) {
            error = "cannot find the pictures folder: neither XDG_PICTURES_DIR nor HOME is set";
            return "";
        }
        base = fs::path(home) / "Pictures";
    }
    const fs::path dir = base / "Tankful";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = "cannot create the folder " + dir.string() + ": " +
                (ec ? ec.message() : std::string("a file of that name is in the way"));
        return "";
    }
    return dir.string();
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    // Bytes are read as unsigned so that those of a multi-byte UTF-8 character compare as 0x80 or
    // more and stay whole. For example, "a/b.c" becomes "a_b_c".
    for (unsigned char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                          c == '-' || c == '_' || c >= 0x80;
        out += keep ? static_cast<char>(c) : '_';
    }
    if (out.empty()) out = "_";
    return out;
}

}  // namespace engine
