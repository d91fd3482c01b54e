/*
 * Turns English texts into the player's language. SetLanguage reads a .po file into a Catalogue,
 * whose entries are keyed by context and English text and whose header supplies a PluralRule,
 * parsed into a small expression tree. Tr and TrPlural then look texts up and fall back to the
 * English they were given, so a missing file, entry or plural form still shows something readable.
 * The free Tr and TrPlural go through the current Runtime, and Fill puts values into the
 * placeholders afterwards. Match and FromEnvironment turn locale settings into the language codes
 * SetLanguage takes.
 */
#include "engine/texts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace engine {

// ---- plural rules ------------------------------------------------------------------------

// The C-like expression of a plural rule, as a small tree: n, numbers, ! - ( ), * / %, + -,
// < <= > >=, == !=, &&, ||, ? :.
struct PluralRule::Node {
    enum class Kind { N, Number, Not, Binary, Choice } kind = Kind::Number;
    long value = 0;
    std::string op;
    std::shared_ptr<const Node> a, b, c;

    // Walks the tree recursively for one count. Comparisons and logic give 0 or 1, as in C, so a
    // rule such as "n != 1" yields a form index directly.
    long Eval(long n) const {
        switch (kind) {
        case Kind::N: return n;
        case Kind::Number: return value;
        case Kind::Not: return !a->Eval(n);
        case Kind::Choice: return a->Eval(n) ? b->Eval(n) : c->Eval(n);
        case Kind::Binary: break;
        }
        const long x = a->Eval(n);
        // && and || are decided before b is evaluated, so the right side runs only when the left
        // leaves the result open.
        if (op == "&&") return x && b->Eval(n);
        if (op == "||") return x || b->Eval(n);
        const long y = b->Eval(n);
        if (op == "*") return x * y;
        // A rule comes from a data file, so dividing by zero gives 0 here instead of ending the
        // program.
        if (op == "/") return y ? x / y : 0;
        if (op == "%") return y ? x % y : 0;
        if (op == "+") return x + y;
        if (op == "-") return x - y;
        if (op == "<") return x < y;
        if (op == "<=") return x <= y;
        if (op == ">") return x > y;
        if (op == ">=") return x >= y;
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        return 0;
    }
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;

// Recursive descent parser: Choice calls Level, Level climbs to Unary, and Unary returns to Choice
// inside parentheses. A null node means a syntax error and is passed up to Read. The text is held
// by reference and must outlive the reader.
class RuleReader {
public:
    explicit RuleReader(const std::string& s) : s_(s) {}
    NodePtr Read() {
        NodePtr e = Choice();
        Skip();
        // Text left over after a complete expression also fails, so "n 1" is refused and not read
        // as "n".
        return e && i_ == s_.size() ? e : nullptr;
    }

private:
    void Skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Moves past the token only on a match; on a mismatch just the blanks before it are consumed,
    // so callers can try one token after another.
    bool Eat(const std::string& t) {
        Skip();
        if (s_.compare(i_, t.size(), t) != 0) return false;
        // "<" is not "<=", "!" is not "!=".
        if ((t == "<" || t == ">" || t == "!" || t == "=") && i_ + 1 < s_.size() && s_[i_ + 1] == '=') return false;
        i_ += t.size();
        return true;
    }
    static NodePtr Bin(const std::string& op, NodePtr a, NodePtr b) {
        if (!a || !b) return nullptr;
        auto n = std::make_shared<PluralRule::Node>();
        n->kind = PluralRule::Node::Kind::Binary;
        n->op = op, n->a = std::move(a), n->b = std::move(b);
        return n;
    }
    NodePtr Choice() {
        NodePtr cond = Level(0);
        if (!cond || !Eat("?")) return cond;
        // Both branches are read as whole choices, which makes ?: group to the right: "n==1 ? 0 :
        // n<5 ? 1 : 2" puts the second choice in the else branch of the first.
        NodePtr yes = Choice();
        if (!Eat(":")) return nullptr;
        NodePtr no = Choice();
        if (!yes || !no) return nullptr;
        auto n = std::make_shared<PluralRule::Node>();
        n->kind = PluralRule::Node::Kind::Choice;
        n->a = cond, n->b = yes, n->c = no;
        return n;
    }
    // Binary operators by precedence, lowest first.
    NodePtr Level(size_t level) {
        static const std::vector<std::vector<std::string>> ops = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == ops.size()) return Unary();
        // The operands come from the next tighter level, and the loop folds them to the left:
        // "n-2-1" becomes (n-2)-1. In "n%10==1" the % is read deeper down, so it is worked out
        // before the ==.
        NodePtr left = Level(level + 1);
        for (;;) {
            bool found = false;
            for (const std::string& op : ops[level])
                if (Eat(op)) {
                    left = Bin(op, left, Level(level + 1));
                    found = true;
                    break;
                }
            if (!found || !left) return left;
        }
    }
    NodePtr Unary() {
        if (Eat("!")) {
            NodePtr a = Unary();
            if (!a) return nullptr;
            auto n = std::make_shared<PluralRule::Node>();
            n->kind = PluralRule::Node::Kind::Not;
            n->a = a;
            return n;
        }
        if (Eat("(")) {
            // If the inner expression failed, e is already null, so the result is null whether or
            // not the bracket closes.
            NodePtr e = Choice();
            return Eat(")") ? e : nullptr;
        }
        Skip();
        if (i_ < s_.size() && s_[i_] == 'n') {
            ++i_;
            auto n = std::make_shared<PluralRule::Node>();
            n->kind = PluralRule::Node::Kind::N;
            return n;
        }
        if (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            auto n = std::make_shared<PluralRule::Node>();
            n->kind = PluralRule::Node::Kind::Number;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) n->value = n->value * 10 + (s_[i_++] - '0');
            return n;
        }
        return nullptr;
    }
    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

bool PluralRule::Parse(const std::string& header) {
    // For "nplurals=2; plural=(n != 1);" this finds the 2 and then the expression up to its
    // semicolon. "plural=" is looked for only after the count, so the reverse order is refused.
    const size_t np = header.find("nplurals="), pl = header.find("plural=", np == std::string::npos ? 0 : np + 9);
    if (np == std::string::npos || pl == std::string::npos) return false;
    const int forms = std::atoi(header.c_str() + np + 9);
    std::string expr = header.substr(pl + 7);
    if (size_t end = expr.find(';'); end != std::string::npos) expr.resize(end);
    NodePtr e = RuleReader(expr).Read();
    // The members are set only after this check, so a failed parse leaves the earlier rule in
    // force.
    if (!e || forms < 1 || forms > 6) return false;
    expr_ = e;
    forms_ = forms;
    return true;
}

int PluralRule::Index(long n) const {
    // Without a parsed rule the English one applies: form 0 for 1, form 1 for other counts. The
    // clamp keeps a rule's result within its declared forms: with three forms, a result of 5 gives
    // 2 and a negative one gives 0.
    const long i = expr_ ? expr_->Eval(n) : (n != 1);
    return static_cast<int>(std::clamp(i, 0L, static_cast<long>(forms_ - 1)));
}

// ---- catalogues ----------------------------------------------------------------------------

namespace {

// The text of a quoted .po string, escapes read; false when it is not one.
bool Unquote(const std::string& s, std::string& out) {
    // Taking the first and last quote skips a keyword in front, so a whole line such as msgid
    // "Play" can be passed in. With fewer than two quotes, out is left untouched.
    size_t a = s.find('"'), b = s.rfind('"');
    if (a == std::string::npos || b <= a) return false;
    out.clear();
    for (size_t i = a + 1; i < b; ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < b) {
            char e = s[++i];
            // An escape other than n, t or r stands for the character itself, which covers \" and
            // \\.
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
        } else {
            out += c;
        }
    }
    return true;
}

// The separator keeps pairs apart that would otherwise join to the same text, such as "ab" + "c"
// and "a" + "bc". AllEntries splits the key at it again.
std::string Key(const std::string& context, const std::string& english) { return context + '\x04' + english; }

}  // namespace

// Reads line by line, collecting one entry in e until a blank line, a new entry or the end of the
// text calls finish. Lines it cannot read are added to problems, if given, and reading goes on.
Catalogue Catalogue::Parse(const std::string& po, std::vector<std::string>* problems) {
    Catalogue cat;
    struct Entry {
        std::string context, id, plural;
        std::vector<std::string> forms;
        bool fuzzy = false, any = false;
    } e;
    // The string that following bare quoted lines are appended to. It points into e, so finish
    // clears it when e is replaced.
    std::string* target = nullptr;
    bool fuzzyNext = false;
    auto finish = [&] {
        if (e.any) {
            if (e.id.empty() && e.context.empty()) {
                // The header: the plural rule.
                const std::string& h = e.forms.empty() ? std::string() : e.forms[0];
                if (size_t at = h.find("Plural-Forms:"); at != std::string::npos) {
                    // With no line break after it, npos - at still exceeds what is left, and
                    // substr stops at the end of the text.
                    std::string line = h.substr(at, h.find('\n', at) - at);
                    if (!cat.plural_.Parse(line) && problems) problems->push_back("unreadable " + line);
                }
            } else if (!e.fuzzy) {
                // An entry counts only when each of its forms is filled in; a half-translated
                // plural is dropped whole and shows in English. If a key occurs twice, the later
                // complete entry replaces the earlier one.
                bool all = !e.forms.empty();
                for (const auto& f : e.forms) all = all && !f.empty();
                if (all) cat.entries_[Key(e.context, e.id)] = e.forms;
            }
        }
        e = Entry{};
        target = nullptr;
    };
    std::istringstream in(po);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            finish();
            continue;
        }
        std::string t = line.substr(start), value;
        if (t[0] == '#') {
            // The flag stands on a comment line before its entry, so it waits outside e until
            // begin claims it. Other comment lines are skipped, including "#~" ones.
            if (t.rfind("#,", 0) == 0 && t.find("fuzzy") != std::string::npos) fuzzyNext = true;
            continue;
        }
        auto begin = [&] {
            if (!e.forms.empty()) finish();  // a new entry without a blank line between
            e.any = true;
            // An entry with a msgctxt passes here twice, for msgctxt and for msgid. The "or" keeps
            // the flag that the first pass has already taken from fuzzyNext.
            e.fuzzy = e.fuzzy || fuzzyNext;
            fuzzyNext = false;
        };
        bool ok = true;
        if (t.rfind("msgctxt", 0) == 0) {
            begin();
            ok = Unquote(t, e.context);
            target = &e.context;
        } else if (t.rfind("msgid_plural", 0) == 0) {
            ok = Unquote(t, e.plural);
            target = &e.plural;
        } else if (t.rfind("msgid", 0) == 0) {
            // A filled id or a form means the previous entry is over. After a msgctxt both are
            // still empty, so the msgid joins that context's entry.
            if (!e.id.empty() || !e.forms.empty()) finish();
            begin();
            ok = Unquote(t, e.id);
            target = &e.id;
        } else if (t.rfind("msgstr", 0) == 0) {
            size_t index = 0;
            if (t.size() > 6 && t[6] == '[') index = static_cast<size_t>(std::atoi(t.c_str() + 7));
            if (e.forms.size() <= index) e.forms.resize(index + 1);
            ok = index < 8 && Unquote(t, e.forms[index]);
            target = ok ? &e.forms[index] : nullptr;
        } else if (t[0] == '"' && target) {
            ok = Unquote(t, value);
            *target += value;
        } else {
            ok = false;
        }
        if (!ok && problems) problems->push_back("line " + std::to_string(number) + ": " + t);
    }
    // The last entry may have no blank line after it.
    finish();
    return cat;
}

// The pointer leads into the catalogue and ends with it, so Texts::Tr hands out a copy.
const std::string* Catalogue::Find(const std::string& context, const std::string& english) const {
    auto it = entries_.find(Key(context, english));
    return it == entries_.end() || it->second.empty() ? nullptr : &it->second[0];
}

const std::string* Catalogue::FindPlural(const std::string& context, const std::string& english, long n) const {
    auto it = entries_.find(Key(context, english));
    if (it == entries_.end()) return nullptr;
    const size_t i = static_cast<size_t>(plural_.Index(n));
    // The rule may ask for a form this entry does not have; null then makes TrPlural use the
    // English.
    return i < it->second.size() ? &it->second[i] : nullptr;
}

std::vector<std::string> Catalogue::AllTranslations() const {
    std::vector<std::string> out;
    for (const auto& [k, forms] : entries_) out.insert(out.end(), forms.begin(), forms.end());
    return out;
}

// The translations are pointers into this catalogue, while contexts and English texts are copies;
// the catalogue must outlive the result.
std::vector<Catalogue::Translation> Catalogue::AllEntries() const {
    std::vector<Translation> out;
    for (const auto& [k, forms] : entries_) {
        const size_t cut = k.find('\x04');
        if (cut == std::string::npos) continue;
        out.push_back({k.substr(0, cut), k.substr(cut + 1), &forms});
    }
    return out;
}

// ---- languages -----------------------------------------------------------------------------

const std::vector<Language>& Texts::Known() {
    // "Fran\xC3\xA7" and "ais" are separate literals because a hex escape takes in every hex digit
    // that follows, and the "a" would become part of it.
    static const std::vector<Language> known = {
        {"en", "English"},  {"de", "Deutsch"},  {"fr", "Fran\xC3\xA7" "ais"},
        {"es", "Espa\xC3\xB1ol"}, {"pt_BR", "Portugu\xC3\xAAs (Brasil)"}, {"it", "Italiano"},
        {"nl", "Nederlands"}, {"pl", "Polski"}, {"ru", "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
    };
    return known;
}

// Reduces a locale to a code, or "" when the language is not on the list: "de_AT.UTF-8" gives
// "de". Portuguese needs its own case because only the part before '_' is compared, which never
// equals "pt_BR".
std::string Texts::Match(const std::string& setting) {
    std::string s = setting;
    if (size_t cut = s.find_first_of(".@"); cut != std::string::npos) s.resize(cut);
    std::replace(s.begin(), s.end(), '-', '_');
    std::string lang = s.substr(0, s.find('_'));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lang == "pseudo") return "pseudo";
    if (lang == "pt") return "pt_BR";
    for (const Language& l : Known())
        if (l.code == lang) return lang;
    return "";
}

std::string Texts::FromEnvironment(const std::function<const char*(const char*)>& get) {
    auto read = [&](const char* name) -> std::string {
        if (!get) return Setting(name);
        const char* v = get(name);
        return v ? v : "";
    };
    // LANGUAGE is a list ("fr:de:en"), and is only heeded when a locale is set at all (C is none).
    const std::string lcAll = read("LC_ALL"), lcMessages = read("LC_MESSAGES"), lang = read("LANG");
    const std::string locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (locale != "C" && locale != "POSIX") {
        std::stringstream list(read("LANGUAGE"));
        for (std::string item; std::getline(list, item, ':');)
            if (std::string code = Match(item); !code.empty()) return code;
    }
    // The first variable that is set decides alone: LC_ALL "ja_JP" gives "en" even if LANG is
    // "de_DE". In the LANGUAGE list above, unknown items are passed over instead.
    for (const std::string& v : {lcAll, lcMessages, lang})
        if (!v.empty()) {
            std::string code = Match(v);
            return code.empty() ? "en" : code;
        }
    return "en";
}

// Stands in for a translation: "Play" becomes "Pláýpl". Texts come out longer and visibly changed,
// while markup and the placeholders Fill looks for survive. A '<' or '{' that is never closed is
// copied like other punctuation.
std::string Texts::Pseudo(const std::string& english) {
    // Each letter's accented twin (UTF-8), for the letters that have a common one.
    auto accent = [](char c) -> std::string {
        switch (c) {
        case 'a': return "\xC3\xA1"; case 'e': return "\xC3\xA9"; case 'i': return "\xC3\xAD";
        case 'o': return "\xC3\xB6"; case 'u': return "\xC3\xBC"; case 'y': return "\xC3\xBD";
        case 'c': return "\xC3\xA7"; case 'n': return "\xC3\xB1"; case 'A': return "\xC3\x81";
        case 'E': return "\xC3\x89"; case 'I': return "\xC3\x8D"; case 'O': return "\xC3\x96";
        case 'U': return "\xC3\x9C"; case 'C': return "\xC3\x87"; case 'N': return "\xC3\x91";
        default: return std::string(1, c);
        }
    };
    std::string out;
    size_t i = 0;
    while (i < english.size()) {
        const char c = english[i];
        // Tags and placeholders stay as they are.
        if (c == '<' || c == '{') {
            size_t close = english.find(c == '<' ? '>' : '}', i);
            if (close != std::string::npos) {
                out.append(english, i, close - i + 1);
                i = close + 1;
                continue;
            }
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            out += c;
            ++i;
            continue;
        }
        // A word: its letters accented, then two in five of them again.
        size_t end = i;
        while (end < english.size() && std::isalpha(static_cast<unsigned char>(english[end]))) ++end;
        const std::string word = english.substr(i, end - i);
        for (char w : word) out += accent(w);
        // Two fifths rounded up, so even a one-letter word grows: 1 letter adds 1, 4 add 2, 5 add
        // 2.
        const size_t extra = (word.size() * 2 + 4) / 5;
        for (size_t k = 0; k < extra; ++k) out += accent(static_cast<char>(std::tolower(static_cast<unsigned char>(word[k % word.size()]))));
        i = end;
    }
    return out;
}

void Texts::SetLanguage(const std::string& code, const std::string& folder) {
    // Raised on every call, even when the language stays or falls back to English. English is set
    // up first, so each early return below leaves a consistent state.
    ++version_;
    catalogue_.reset();
    language_ = "en";
    if (code == "pseudo") {
        language_ = code;
        return;
    }
    bool known = false;
    for (const Language& l : Known()) known = known || l.code == code;
    // Only codes from the list get as far as the file name.
    if (!known || code == "en") return;
    const FileRead in = ReadFile(folder + "/" + code + ".po");
    if (!in.ok()) {
        Log::Line("Cannot read the " + code + " texts (" + folder + "/" + code + ".po): the game speaks English");
        return;
    }
    catalogue_ = std::make_unique<Catalogue>(Catalogue::Parse(in.bytes));
    language_ = code;
}

std::string Texts::Tr(const std::string& context, const std::string& english) const {
    if (language_ == "pseudo") return Pseudo(english);
    if (catalogue_)
        if (const std::string* t = catalogue_->Find(context, english)) return *t;
    return english;
}

// The singular English text is the key for all forms; other serves only as a fallback, when the
// catalogue has no fitting form.
std::string Texts::TrPlural(const std::string& context, const std::string& one, const std::string& other, long n) const {
    if (language_ == "pseudo") return Pseudo(n == 1 ? one : other);
    if (catalogue_)
        if (const std::string* t = catalogue_->FindPlural(context, one, n)) return *t;
    return n == 1 ? one : other;
}

std::string Tr(const std::string& context, const std::string& english) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->texts().Tr(context, english) : english;
}

std::string TrPlural(const std::string& context, const std::string& one, const std::string& other, long n) {
    Runtime* rt = Runtime::Current();
    return rt ? rt->texts().TrPlural(context, one, other, n) : (n == 1 ? one : other);
}

std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        // The search resumes behind the inserted value, so a value containing its own mark does
        // not loop forever. Pairs apply in order, so a later pair also fills its mark inside an
        // earlier value.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

}  // namespace engine
