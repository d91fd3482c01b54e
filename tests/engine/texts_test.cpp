// The game's texts in other languages: catalogues read as gettext writes them, counted texts in
// each language's plural forms, a missing translation falling back to English text by text, the
// language picked from the system, the pseudo-language, and every shipped catalogue valid and
// drawable by the game's fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/texts.h"
#include "platform/sdl/TextLayout.h"

namespace {

namespace fs = std::filesystem;
using engine::Catalogue;
using engine::Texts;

const fs::path kLang = fs::path(TANKFUL_SOURCE_DIR) / "content" / "lang";

TEST(Catalogues, PolishAndRussianCountsTakeTheirOwnForms) {
    // n: the form Polish and Russian take (0 one, 1 few, 2 many).
    struct Count {
        long n;
        int polish, russian;
    };
    const Count counts[] = {{0, 2, 2}, {1, 0, 0}, {2, 1, 1}, {4, 1, 1}, {5, 2, 2}, {11, 2, 2}, {12, 2, 2},
                            {21, 2, 0}, {22, 1, 1}, {25, 2, 2}, {101, 2, 0}, {111, 2, 2}, {112, 2, 2}};
    for (const char* code : {"pl", "ru"}) {
        const engine::FileRead po = engine::ReadFile((kLang / (std::string(code) + ".po")).string());
        ASSERT_TRUE(po.ok()) << code;
        const Catalogue cat = Catalogue::Parse(po.bytes);
        ASSERT_EQ(cat.plural().forms(), 3) << code;
        for (const Count& c : counts)
            EXPECT_EQ(cat.plural().Index(c.n), std::string(code) == "pl" ? c.polish : c.russian) << code << " " << c.n;
        // And the game's own counted text, through the catalogue.
        const std::string* one = cat.FindPlural("home.json", "{n} fish", 1);
        const std::string* few = cat.FindPlural("home.json", "{n} fish", 3);
        const std::string* many = cat.FindPlural("home.json", "{n} fish", 7);
        ASSERT_TRUE(one && few && many) << code;
        EXPECT_TRUE(*one != *few && *few != *many) << code << ": " << *one << " / " << *few << " / " << *many;
    }
}

TEST(Catalogues, AMissingOrFuzzyTranslationFallsBackToEnglishTextByText) {
    const std::string po = R"(msgid ""
msgstr ""
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

msgctxt "home.json"
msgid "My Tanks"
msgstr "Mes aquariums"

#, fuzzy
msgctxt "home.json"
msgid "Delete"
msgstr "Supprimer"

msgctxt "home.json"
msgid "Keep it"
msgstr ""

msgctxt "other.json"
msgid "Stay"
msgstr "Rester"

msgctxt "home.json"
msgid "{n} fish"
msgid_plural "{n} fish"
msgstr[0] "{n} poisson"
msgstr[1] "{n} poissons"
)";
    const Catalogue cat = Catalogue::Parse(po);
    ASSERT_NE(cat.Find("home.json", "My Tanks"), nullptr);
    EXPECT_EQ(*cat.Find("home.json", "My Tanks"), "Mes aquariums");
    EXPECT_EQ(cat.Find("home.json", "Delete"), nullptr) << "fuzzy";
    EXPECT_EQ(cat.Find("home.json", "Keep it"), nullptr) << "untranslated";
    EXPECT_EQ(cat.Find("home.json", "Stay"), nullptr) << "another file's text";
    EXPECT_EQ(*cat.FindPlural("home.json", "{n} fish", 0), "{n} poisson") << "French: 0 is singular";
    EXPECT_EQ(*cat.FindPlural("home.json", "{n} fish", 2), "{n} poissons");
}

TEST(Languages, TheSystemsSettingsPickTheLanguageAndEnglishIsTheFallback) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string want;
    };
    const Case cases[] = {
        {{{"LANG", "de_DE.UTF-8"}}, "de"},
        {{{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "ru"},
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "fr"},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "sv:nl:de"}}, "nl"},
        {{{"LANG", "C"}, {"LANGUAGE", "pl"}}, "en"},  // LANGUAGE is not heeded under the C locale
        {{{"LANG", "pt_PT.UTF-8"}}, "pt_BR"},
        {{{"LANG", "pt-BR"}}, "pt_BR"},
        {{{"LANG", "tr_TR.UTF-8"}}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases) {
        auto get = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Texts::FromEnvironment(get), c.want) << (c.env.count("LANG") ? c.env.at("LANG") : "(none)");
    }
}

TEST(Languages, ThePseudoLanguageIsLongerAndAccentedButKeepsMarkupAndPlaceholders) {
    const std::string english = "<b>Feed soon:</b> {n} fish have less than 3 hours left";
    const std::string pseudo = Texts::Pseudo(english);
    EXPECT_NE(pseudo.find("<b>"), std::string::npos);
    EXPECT_NE(pseudo.find("</b>"), std::string::npos);
    EXPECT_NE(pseudo.find("{n}"), std::string::npos);
    EXPECT_NE(pseudo.find("\xC3\xA9"), std::string::npos) << "accented";
    auto letters = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    EXPECT_GE(letters(pseudo), letters(english) * 13 / 10);
    Texts t;
    t.SetLanguage("pseudo", kLang.string());
    EXPECT_EQ(t.Tr("home.json", "My Tanks"), Texts::Pseudo("My Tanks"));
}

// Every shipped catalogue is one gettext itself accepts, and every letter in it is one the
// game's fonts can draw.
TEST(Languages, EveryCatalogueIsValidAndItsLettersAreDrawable) {
    platform::TextLayout fonts;
    const bool haveFonts = fonts.ready();
    const bool haveMsgfmt = std::system("command -v msgfmt >/dev/null 2>&1") == 0;
    if (haveFonts) {  // a private-use letter, which no font draws, is named once; line breaks are no letters
        EXPECT_EQ(fonts.Undrawable("\xC3\x96\xD0\xB9\n\xEE\x80\x80 \xEE\x80\x80"), "\xEE\x80\x80");
    }
    int catalogues = 0;
    for (const auto& e : fs::directory_iterator(kLang)) {
        if (e.path().extension() != ".po") continue;
        ++catalogues;
        if (haveMsgfmt) {
            const std::string cmd = "msgfmt --check -o /dev/null '" + e.path().string() + "' 2>/dev/null";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << e.path().filename();
        }
        const engine::FileRead po = engine::ReadFile(e.path().string());
        std::vector<std::string> problems;
        const Catalogue cat = Catalogue::Parse(po.bytes, &problems);
        EXPECT_TRUE(problems.empty()) << e.path().filename() << ": " << (problems.empty() ? "" : problems[0]);
        EXPECT_GT(cat.size(), 200u) << e.path().filename();
        if (!haveFonts) continue;
        std::string missing;
        for (const std::string& t : cat.AllTranslations()) missing += fonts.Undrawable(t);
        EXPECT_TRUE(missing.empty()) << e.path().filename() << " has letters no font draws: " << missing;
    }
    EXPECT_GE(catalogues, 2);
}

}  // namespace

namespace {

// The {placeholders} and <tags> of a text, sorted, and whether it starts or ends with a space
// ("Day " is followed by the day's number).
std::vector<std::string> Fixed(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char open = text[i];
        if (open != '{' && open != '<') continue;
        const size_t close = text.find(open == '{' ? '}' : '>', i);
        if (close == std::string::npos) break;
        out.push_back(text.substr(i, close - i + 1));
        i = close;
    }
    std::sort(out.begin(), out.end());
    if (!text.empty() && text.front() == ' ') out.push_back("(leading space)");
    if (!text.empty() && text.back() == ' ') out.push_back("(trailing space)");
    return out;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += p + " ";
    return out;
}

}  // namespace

// A translation that loses or misspells a placeholder shows "{coins}" or nothing where a number
// belongs; a lost tag shows as text or leaves the rest bold.
TEST(Languages, EveryTranslationKeepsItsEnglishPlaceholdersTagsAndEdgeSpaces) {
    int checked = 0;
    for (const auto& e : fs::directory_iterator(kLang)) {
        if (e.path().extension() != ".po") continue;
        const engine::FileRead po = engine::ReadFile(e.path().string());
        const Catalogue cat = Catalogue::Parse(po.bytes);
        for (const Catalogue::Translation& t : cat.AllEntries()) {
            const std::vector<std::string> want = Fixed(t.english);
            for (const std::string& form : *t.forms) {
                ++checked;
                EXPECT_EQ(Joined(Fixed(form)), Joined(want))
                    << e.path().filename() << " " << t.context << " \"" << t.english << "\" -> \"" << form << "\"";
            }
        }
    }
    EXPECT_GT(checked, 1000);
}
