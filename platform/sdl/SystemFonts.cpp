/*
 * Answers font lookups by file name from fontconfig's list when TANKFUL_FONTCONFIG is defined;
 * otherwise the lookup returns an empty path and installing it does nothing. UseSystemFonts hands
 * FontconfigFind to the engine, and the first search loads the list through ListedFonts. Later
 * searches under the same FONTCONFIG_FILE value walk that stored list.
 */
#include "platform/sdl/SystemFonts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "engine/files.h"

#ifdef TANKFUL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

#ifdef TANKFUL_FONTCONFIG

namespace {
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool HasFontconfig() { return true; }

namespace {

// Every font file fontconfig lists, read once for each configuration file asked for.
const std::vector<std::string>& ListedFonts() {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::string>> lists;
    const char* file = std::getenv("FONTCONFIG_FILE");
    const std::string key = file ? file : "";
    // Held through the load as well, so two threads asking at once cannot both fill a list.
    std::lock_guard lock(mutex);
    auto it = lists.find(key);
    if (it != lists.end()) return it->second;
    // The entry exists before loading, so a failed load leaves an empty list that is not tried
    // again. Map nodes do not move, so the returned reference stays good after the lock is
    // released.
    std::vector<std::string>& out = lists[key];
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return out;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = all && fields ? FcFontList(config, all, fields) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) == FcResultMatch && path)
            out.emplace_back(reinterpret_cast<const char*>(path));
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (fields) FcObjectSetDestroy(fields);
    if (all) FcPatternDestroy(all);
    FcConfigDestroy(config);
    std::sort(out.begin(), out.end());  // the same pick on every run
    return out;
}

}  // namespace

std::string FontconfigFind(const std::vector<std::string>& fileNames) {
    const std::vector<std::string>& fonts = ListedFonts();
    // Each wanted name in order: the first one any folder holds wins.
    for (const std::string& name : fileNames) {
        const std::string want = Lower(name);
        // A path without a slash gives npos, and npos + 1 is 0, so the whole path is compared.
        for (const std::string& path : fonts)
            if (Lower(path.substr(path.find_last_of('/') + 1)) == want) return path;
    }
    return "";
}

void UseSystemFonts() { engine::UseFontFinder(&FontconfigFind); }

#else

bool HasFontconfig() { return false; }
std::string FontconfigFind(const std::vector<std::string>&) { return ""; }
void UseSystemFonts() {}

#endif

}  // namespace platform
