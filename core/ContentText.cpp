/*
 * Finds the player's texts in the content JSON and gives them out in the current language.
 * Translate rewrites a whole document in place, while Text and Counted look up one key among a
 * file's cached English "texts" and translate what they find. SourceTexts walks the same documents
 * by the same rules to gather the English, and MakeTemplate writes that as a gettext template. The
 * file name goes with every lookup and becomes the msgctxt, so the English text and its file
 * together identify a translation.
 */
#include "core/ContentText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/texts.h"
#include <map>
#include <mutex>

namespace content {

// Guesses from the spelling alone: "Play" and "my tank" pass, while "young", "firstFish" and
// "art/fish/guppy.svg" do not.
bool IsPlayerText(const std::string& s) {
    if (s.find("://") != std::string::npos) return false;
    bool letter = false, space = false, capital = false;
    for (unsigned char c : s) {
        // Bytes from 0x80 up belong to UTF-8 letters outside ASCII. The unsigned char keeps them
        // in the range isalpha accepts.
        letter = letter || std::isalpha(c) || c >= 0x80;
        space = space || c == ' ' || c == '\n';
        capital = capital || std::isupper(c);
    }
    // Numbers and punctuation alone, such as "10:30", have nothing to translate.
    if (!letter) return false;
    // A path to art or data ("art/fish/guppy.svg") or an identifier ("ca-app-pub-...").
    if (!space && (s.find('/') != std::string::npos || s.find('.') != std::string::npos)) return false;
    // An identifier written in camel case ("firstFish").
    if (!space && capital && std::islower(static_cast<unsigned char>(s[0]))) return false;
    // A lone lower-case word may be a key or a value the code compares, so it counts as text only
    // under "texts".
    return space || capital;
}

namespace {

// Exactly these two members: with a third one the object is walked as an ordinary one, each string
// on its own.
bool IsCounted(const nlohmann::json& v) {
    return v.is_object() && v.size() == 2 && v.contains("one") && v.contains("other") && v["one"].is_string() &&
           v["other"].is_string();
}

}  // namespace

namespace {
// Everything under a file's "texts" is a text, a single lower-case word too ("young").
void TranslateIn(nlohmann::json& doc, const std::string& file, bool texts) {
    // Once set, the texts flag holds for everything nested below that key.
    if (doc.is_string()) {
        const std::string s = doc.get<std::string>();
        if (texts || IsPlayerText(s)) doc = engine::Tr(file, s);
    } else if (IsCounted(doc)) {
        // Both forms must stay English, as TrPlural is given them to find the translation.
        return;  // counted texts are translated where the count is known
    } else if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) TranslateIn(it.value(), file, texts || it.key() == "texts");
    } else if (doc.is_array()) {
        for (auto& v : doc) TranslateIn(v, file, texts);
    }
}
}  // namespace

void Translate(nlohmann::json& doc, const std::string& file) { TranslateIn(doc, file, false); }

namespace {

// The "texts" of every file read so far, in English, kept until the program ends.
const nlohmann::json& EnglishTexts(const std::string& file) {
    // The lock covers the read and the parse too, so two threads asking for the same file load it
    // once.
    static std::mutex lock;
    static std::map<std::string, nlohmann::json> files;
    std::lock_guard<std::mutex> hold(lock);
    const std::string path = engine::SpriteLibrary::ContentDir() + "/" + file;
    auto it = files.find(path);
    // The reference outlives the lock: map nodes do not move when others are added, and an entry
    // is not changed once stored.
    if (it != files.end()) return it->second;
    nlohmann::json texts = nlohmann::json::object();
    const engine::FileRead in = engine::ReadFile(path);
    if (in.ok()) {
        // Parsing without exceptions gives a discarded value for bad JSON. A file that is
        // unreadable, malformed or lacks "texts" is cached as an empty object, so it is not tried
        // again.
        nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
        if (doc.is_object() && doc.contains("texts") && doc["texts"].is_object()) texts = doc["texts"];
    }
    return files[path] = texts;
}

// Null when the key is missing; otherwise a pointer into the cache, good for the rest of the run.
const nlohmann::json* Find(const std::string& file, const std::string& key) {
    const nlohmann::json& texts = EnglishTexts(file);
    auto it = texts.find(key);
    if (it != texts.end()) return &*it;
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(lock);
    // The set lets each missing key be logged once, though a screen may ask for it every frame.
    if (told.insert(file + "/" + key).second)
        engine::Log::Line("No text \"" + key + "\" in " + file + ": its key is shown");
    return nullptr;
}

}  // namespace

std::string Text(const std::string& file, const std::string& key) {
    const nlohmann::json* v = Find(file, key);
    // A counted entry is not a string, so asking for it here shows its key; it needs Counted.
    if (!v || !v->is_string()) return key;
    return engine::Tr(file, v->get<std::string>());
}

std::string Counted(const std::string& file, const std::string& key, long n) {
    const nlohmann::json* v = Find(file, key);
    if (!v) return key;
    std::string text;
    // A plain string is accepted as well, for texts that read the same for every count; n is
    // filled in either way.
    if (IsCounted(*v)) text = engine::TrPlural(file, (*v)["one"].get<std::string>(), (*v)["other"].get<std::string>(), n);
    else if (v->is_string()) text = engine::Tr(file, v->get<std::string>());
    else return key;
    return engine::Fill(text, {{"n", std::to_string(n)}});
}

// Must pick texts by the same tests as TranslateIn, or a text would be looked up at run time yet
// be absent from the template.
std::vector<SourceText> SourceTexts(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".json") files.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting keeps the template the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<SourceText> out;
    for (const std::string& f : files) {
        const engine::FileRead in = engine::ReadFile(folder + "/" + f);
        nlohmann::json doc = nlohmann::json::parse(in.bytes, nullptr, false);
        if (doc.is_discarded()) continue;
        // Begun afresh for each file: a repeat within one file would be a duplicate entry, but the
        // same English in two files makes two, told apart by msgctxt.
        std::set<std::string> seen;
        auto walk = [&](auto&& self, const nlohmann::json& v, bool texts) -> void {
            if (v.is_string()) {
                const std::string s = v.get<std::string>();
                // An empty string is left out because gettext keeps the empty msgid for the
                // header.
                if ((texts || IsPlayerText(s)) && !s.empty() && seen.insert(s).second) out.push_back({f, s, ""});
            } else if (IsCounted(v)) {
                const std::string one = v["one"].get<std::string>();
                if (seen.insert(one).second) out.push_back({f, one, v["other"].get<std::string>()});
            } else if (v.is_object()) {
                for (auto it = v.begin(); it != v.end(); ++it) self(self, it.value(), texts || it.key() == "texts");
            } else if (v.is_array()) {
                for (const auto& c : v) self(self, c, texts);
            }
        };
        walk(walk, doc, false);
    }
    return out;
}

namespace {

std::string Quote(const std::string& s) {
    // Long texts and texts with line breaks go on lines of their own, as gettext's tools write them.
    auto esc = [](const std::string& t) {
        std::string o;
        for (char c : t) {
            if (c == '"' || c == '\\') o += '\\', o += c;
            else if (c == '\n') o += "\\n";
            else if (c == '\t') o += "\\t";
            else o += c;
        }
        return o;
    };
    // A line break at the very end does not split the text, so "Hello\n" stays on one line.
    if (s.find('\n') == std::string::npos || s.find('\n') == s.size() - 1) return "\"" + esc(s) + "\"";
    std::string o = "\"\"";
    size_t start = 0;
    while (start < s.size()) {
        size_t nl = s.find('\n', start);
        // Each piece keeps the line break that ends it: "a\nb" becomes an empty string, then
        // "a\n", then "b".
        size_t end = nl == std::string::npos ? s.size() : nl + 1;
        o += "\n\"" + esc(s.substr(start, end - start)) + "\"";
        start = end;
    }
    return o;
}

}  // namespace

std::string MakeTemplate(const std::vector<SourceText>& texts) {
    std::string o =
        "# The texts of Tankful, made from the English in content/*.json.\n"
        "msgid \"\"\n"
        "msgstr \"\"\n"
        "\"Project-Id-Version: Tankful\\n\"\n"
        "\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        "\"Content-Transfer-Encoding: 8bit\\n\"\n"
        "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
    for (const SourceText& t : texts) {
        o += "\nmsgctxt " + Quote(t.file) + "\nmsgid " + Quote(t.english) + "\n";
        // An empty plural marks a text without counted forms. The others get two empty msgstr
        // slots, matching nplurals=2 in the header.
        if (t.plural.empty()) o += "msgstr \"\"\n";
        else o += "msgid_plural " + Quote(t.plural) + "\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n";
    }
    return o;
}

namespace {
std::string Filled(const std::string& key, const engine::DateTime& dt) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d", dt.hour, dt.minute);
    // Keeps the key within month1 to month12, so a month of 0 reads as January.
    const int month = std::clamp(dt.month, 1, 12);
    // The first of a month is an ordinal in some languages ("1er janvier", "1º de janeiro").
    const std::string day = dt.day == 1 ? Text("home.json", "firstOfMonth") : std::to_string(dt.day);
    // The pattern is itself a translated text, so each language sets its own order of day, month
    // and year.
    return engine::Fill(Text("home.json", key), {{"day", day},
                                                 {"month", Text("home.json", "month" + std::to_string(month))},
                                                 {"year", std::to_string(dt.year)},
                                                 {"time", time}});
}
}  // namespace

std::string Date(const engine::DateTime& day) { return Filled("date", day); }
std::string DateAndTime(const engine::DateTime& moment) { return Filled("dayAndTime", moment); }

}  // namespace content
