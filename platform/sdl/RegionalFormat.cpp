/*
 * Builds the date-time format from the environment's locale. The name is looked up first, then its
 * patterns are read from a locale object of their own, so the process's global locale stays
 * unchanged. The US pattern is the fallback at each step that fails.
 */
#include "platform/sdl/RegionalFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <string>

#include "engine/date_text.h"
#include "engine/log.h"

namespace platform {
namespace {

// The locale name the environment asks for dates and times, as setlocale would pick it.
std::string TimeLocaleName() {
    // A variable that is set but empty counts as unset: LC_ALL="" with LC_TIME=de_DE.UTF-8 gives
    // de_DE.UTF-8.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "C";
}

bool IsPlainC(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

}  // namespace

engine::DateTimeFormat EnvironmentDateTimeFormat() {
    const std::string name = TimeLocaleName();
    if (IsPlainC(name)) return engine::DateTimeFormat::UsGeneral();
    locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) {
        engine::Log::Line("The locale " + name + " is not installed; dates are written as 12/24/2026 5:35:39 AM");
        return engine::DateTimeFormat::UsGeneral();
    }
    engine::DateTimeFormat f;
    // These strings belong to the locale, so they are copied before freelocale.
    f.pattern = std::string(nl_langinfo_l(D_FMT, loc)) + " " + nl_langinfo_l(T_FMT, loc);
    f.am = nl_langinfo_l(AM_STR, loc);
    f.pm = nl_langinfo_l(PM_STR, loc);
    freelocale(loc);
    if (!engine::DateText::Supported(f)) {
        engine::Log::Line("The date format \"" + f.pattern + "\" of the locale " + name +
                          " is not one the game can read back; dates are written as 12/24/2026 5:35:39 AM");
        return engine::DateTimeFormat::UsGeneral();
    }
    return f;
}

}  // namespace platform
