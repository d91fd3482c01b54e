#pragma once
// The game's texts in the player's language. English is the source: every text is written in
// English in content/, and a language's gettext catalogue (content/lang/<code>.po) gives the
// translation of each, looked up by its English words and the content file they come from
// (msgctxt). A text a catalogue lacks (or marks fuzzy) stays English, text by text.
//
// The pseudo-language ("pseudo") is made, not read: every text 40 % longer with accents, its
// markup and {placeholders} untouched, so fitting faults show before a translator sees them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A gettext "Plural-Forms" rule: how many forms, and which one a count takes.
class PluralRule {
public:
    // Reads "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);". False (and the English
    // rule kept) when it cannot be read.
    bool Parse(const std::string& header);
    int forms() const { return forms_; }
    int Index(long n) const;  // 0 .. forms-1

    struct Node;  // the rule's expression, read into a tree

private:
    std::shared_ptr<const Node> expr_;
    int forms_ = 2;
};

class Catalogue {
public:
    // Reads a .po file's text. Lines it cannot read are skipped and counted in `problems`.
    static Catalogue Parse(const std::string& po, std::vector<std::string>* problems = nullptr);
    // The translation, or nullptr when there is none (missing, empty or fuzzy).
    const std::string* Find(const std::string& context, const std::string& english) const;
    // The plural form for `n`, by the catalogue's own rule; nullptr when there is none.
    const std::string* FindPlural(const std::string& context, const std::string& english, long n) const;
    const PluralRule& plural() const { return plural_; }
    size_t size() const { return entries_.size(); }
    // Every translated text (for checking that the fonts can draw them).
    std::vector<std::string> AllTranslations() const;
    // Every translation with the English it stands for (a counted text: its singular English and
    // all its forms), in no particular order.
    struct Translation {
        std::string context, english;
        const std::vector<std::string>* forms;
    };
    std::vector<Translation> AllEntries() const;

private:
    std::unordered_map<std::string, std::vector<std::string>> entries_;  // context \x04 English
    PluralRule plural_;
};

// One language the game speaks.
struct Language {
    std::string code;  // "en", "de", "pt_BR", ... "pseudo"
    std::string name;  // in itself: "Deutsch"
};

class Texts {
public:
    // English, then the eight translations (the order of the Settings list).
    static const std::vector<Language>& Known();
    // The language a system setting names ("de_DE.UTF-8", "pt-BR", "fr:en"): a known code, or
    // "" for none. Brazilian Portuguese answers any Portuguese.
    static std::string Match(const std::string& setting);
    // The player's language from the environment: the first known one of LANGUAGE (a list),
    // LC_ALL, LC_MESSAGES and LANG, else English. `get` reads a variable (getenv by default).
    static std::string FromEnvironment(const std::function<const char*(const char*)>& get = {});
    // Every text 40 % longer, its vowels accented; tags and {placeholders} kept.
    static std::string Pseudo(const std::string& english);

    // Switches to `code` (a known one or "pseudo"), reading its catalogue from `folder`. An
    // unknown code or an unreadable catalogue leaves English (with a log line for the latter).
    void SetLanguage(const std::string& code, const std::string& folder);
    const std::string& language() const { return language_; }
    // Bumped by every SetLanguage, so what was shown can tell it is out of date.
    uint64_t version() const { return version_; }

    std::string Tr(const std::string& context, const std::string& english) const;
    // The count's form: English `one` for 1, `other` for the rest; a catalogue's by its rule.
    std::string TrPlural(const std::string& context, const std::string& one, const std::string& other, long n) const;

private:
    std::string language_ = "en";
    std::unique_ptr<Catalogue> catalogue_;
    uint64_t version_ = 0;
};

// The running runtime's texts (English when none runs).
std::string Tr(const std::string& context, const std::string& english);
std::string TrPlural(const std::string& context, const std::string& one, const std::string& other, long n);
// `text` with every "{name}" replaced by its value.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace engine
