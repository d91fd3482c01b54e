// Part of the build: fails when a language's catalogue holds a letter that none of the game's
// fonts draws, naming the catalogue, the letters and a text each comes in, so a translation is
// never shipped with boxes in place of letters. On success it touches STAMP.
//   check_fonts STAMP CATALOGUE.po...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/texts.h"
#include "platform/sdl/SystemFonts.h"
#include "platform/sdl/TextLayout.h"

namespace {

// The UTF-8 letters of `s`, one string each.
std::vector<std::string> Letters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

// "U+0439" for "й".
std::string CodePoint(const std::string& letter) {
    const unsigned char c = static_cast<unsigned char>(letter[0]);
    char32_t v = letter.size() == 1 ? c : c & (0x7F >> letter.size());
    for (size_t k = 1; k < letter.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(letter[k]) & 0x3F);
    char out[16];
    std::snprintf(out, sizeof out, "U+%04X", static_cast<unsigned>(v));
    return out;
}

// The first text that holds `letter`, cut short for a message.
std::string Example(const std::vector<std::string>& texts, const std::string& letter) {
    for (const std::string& t : texts)
        if (t.find(letter) != std::string::npos) return t.size() > 60 ? t.substr(0, t.rfind(' ', 60)) + " ..." : t;
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: check_fonts STAMP CATALOGUE.po...\n";
        return 2;
    }
    platform::UseSystemFonts();
    platform::TextLayout fonts;
    if (!fonts.ready()) {
        std::cerr << "check_fonts: none of the game's fonts is installed (fonts-comfortaa, fonts-quicksand, "
                     "fonts-dejavu-core: bash tools/setup.sh installs them)\n";
        return 1;
    }
    bool ok = true;
    for (int a = 2; a < argc; ++a) {
        const engine::FileRead po = engine::ReadFile(argv[a]);
        if (!po.ok()) {
            std::cerr << argv[a] << ": cannot be read\n";
            ok = false;
            continue;
        }
        const std::vector<std::string> texts = engine::Catalogue::Parse(po.bytes).AllTranslations();
        std::vector<std::string> missing;
        for (const std::string& t : texts)
            for (const std::string& letter : Letters(fonts.Undrawable(t)))
                if (std::find(missing.begin(), missing.end(), letter) == missing.end()) missing.push_back(letter);
        if (missing.empty()) continue;
        ok = false;
        std::cerr << argv[a] << ": " << missing.size() << " letter(s) that no font of the game draws:\n";
        for (const std::string& letter : missing) std::cerr << "  " << letter << " (" << CodePoint(letter) << ") in \"" << Example(texts, letter) << "\"\n";
    }
    if (!ok) return 1;
    std::ofstream stamp(argv[1], std::ios::trunc);
    stamp << "every catalogue's letters are drawable\n";
    return stamp ? 0 : 1;
}
