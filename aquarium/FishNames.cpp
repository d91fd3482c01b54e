/*
 * Holds typed and saved names to one rule: Read passes the stored text through Tidy, so a stored
 * name that is too long reads as none instead of being cut.
 */
#include "aquarium/FishNames.h"

#include "core/SavedKeys.h"

namespace FishNames {

int Length(std::string_view text) {
    int n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a two-byte é counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string Tidy(std::string_view typed) {
    const size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    const size_t last = typed.find_last_not_of(' ');
    std::string name(typed.substr(first, last - first + 1));
    return Length(name) <= kMaxLength ? name : "";
}

std::string Read(const engine::Prefs& p, std::string_view tank, std::string_view uid) {
    if (uid.empty()) return "";
    return Tidy(p.GetString(Keys::FishName(tank, uid), ""));
}

}  // namespace FishNames
