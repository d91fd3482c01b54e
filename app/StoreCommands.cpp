// Sections: helpers · backup and restore · the JSON form of the store · export and import
#include "app/StoreCommands.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

#include "app/PrefsCommands.h"
#include "engine/prefs.h"
#include "engine/crash_point.h"
#include "engine/prefs_backup.h"

namespace app {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// ---- helpers ---------------------------------------------------------------------------------

namespace {

// Copies a settings store to and from other files and turns it into JSON text and back. Each
// command takes the store's path and a file path, writes its messages to `out` and `err`, and
// returns 0 when done, 2 when the named file is refused, and 1 for the other failures it reports.
// Export goes from a copied store through ExportText to a temporary file that is renamed into
// place. Import goes the other way: ShapeCheck scans the text, the JSON reader parses it,
// ParseEntry checks each entry, and only a complete list of entries reaches the store. Malformed
// carries a line number and reason up to the import command.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Also false when the lookup itself fails, so callers treat a path they cannot examine like one
// that is absent.
bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Removes a database file together with the side files SQLite may keep next to it. A file that is
// not there is no error to `remove`, and real errors are dropped because callers are already
// reporting another failure.
void RemoveQuietly(const std::string& p) {
    std::error_code ec;
    for (const char* side : {"", "-journal", "-wal", "-shm"}) fs::remove(p + side, ec);
}

// ---- backup and restore ----------------------------------------------------------------------
}  // namespace

// Never overwrites: an existing target is refused before anything is created. The folder is made
// only after both checks pass, so a mistyped store path leaves no empty folder behind.
int BackupCommand(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err) {
    if (!Exists(store)) {
        err << "tankful: there is no store at " << store << "; nothing to back up\n";
        return 1;
    }
    if (Exists(file)) {
        err << "tankful: " << file << " already exists; choose a new file name (nothing was written)\n";
        return 2;
    }
    // A bare name such as "a.db" has an empty parent path and needs no folder.
    // `create_directories` returning false is not a failure, since it also does so when the folder
    // already exists; that is why `ec` and `is_directory` are tested instead.
    if (const fs::path folder = fs::path(file).parent_path(); !folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder)) {
            err << "tankful: cannot create the folder " << folder.string() << " for " << file << ": "
                << (ec ? ec.message() : std::string("a file of that name is in the way")) << " (nothing was written)\n";
            return 1;
        }
    }
    // CopyStore returns the reason for a failure, so an empty optional means success.
    if (auto error = engine::CopyStore(store, file)) {
        err << "tankful: " << *error << '\n';
        return 1;
    }
    out << "Backed up " << store << " to " << file << '\n';
    return 0;
}

int RestoreCommand(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err) {
    // Compared as files, not as text, so a link or another spelling of the store's path is
    // recognised too.
    if (SameFile(store, file)) {
        err << "tankful: " << file << " is the store itself; nothing to restore\n";
        return 2;
    }
    // An empty string means the file can be restored. This is asked before the store is touched,
    // so a refusal costs nothing.
    const std::string problem = engine::RestorableProblem(file);
    if (!problem.empty()) {
        err << "tankful: " << file << " cannot be restored: " << problem << " (the store was not changed)\n";
        return 2;
    }
    // The new store is copied and checked beside the old one first; only then do two renames
    // swap them. A kill before the second leaves the old store moved aside, which the next start
    // puts back (engine::PutBackMovedAside), and the copy as a leftover it removes.
    const std::string incoming = engine::TempNameBeside(store);
    if (auto error = engine::CopyStore(file, incoming, engine::CopySource::Still)) {
        err << "tankful: " << *error << "; the store was left as it was\n";
        return 1;
    }
    // On disk at this point: the finished copy under its temporary name, and the old store, if
    // there was one, still in its place.
    engine::CrashPoint("restore-copied");
    // Stays empty when there was no store to move. The rollback and the closing message both
    // depend on telling that case from a store that was moved.
    std::optional<std::string> aside;
    if (Exists(store)) {
        std::string error;
        aside = engine::MoveStoreAside(store, "before-restore", error);
        if (!aside) {
            // The old store is still in place here, so only the copy has to go.
            RemoveQuietly(incoming);
            err << "tankful: " << error << " (the store was not changed)\n";
            return 1;
        }
    }
    // On disk at this point: nothing under the store's own name, the copy still under its
    // temporary name, and any earlier store under its "before-restore" name.
    engine::CrashPoint("restore-moved-aside");
    std::error_code ec;
    fs::rename(incoming, store, ec);
    if (ec) {
        // With no earlier store there is nothing to move back, which counts as restored. Otherwise
        // the old store must return to its name, and if that fails the message tells the user
        // where it is kept.
        const bool back = !aside || engine::MoveStoreBack(*aside, store);
        RemoveQuietly(incoming);
        err << "tankful: cannot put " << file << " in place of " << store << ": " << ec.message() << "; "
            << (back ? "the store was left as it was\n" : "the store as it was is kept at " + *aside + "\n");
        return 1;
    }
    engine::SyncFolder(fs::path(store).parent_path().string());
    // Opening it once puts it in the game's journal mode and proves that the game can read it.
    engine::Prefs::Open(store);
    out << "Restored " << store << " from " << file;
    if (aside) out << "; the store as it was is now " << *aside;
    out << '\n';
    return 0;
}

// ---- the JSON form of the store --------------------------------------------------------------

namespace {

// Valid UTF-8 goes as a JSON string; anything else (the store does not check) as hex under
// "<name>_hex", so every byte comes back.
void PutText(std::ostream& o, const char* name, const std::string& s) {
    try {
        // The strict handler makes `dump` throw on invalid UTF-8. The result is built in full
        // before anything goes to `o`, so the hex branch never follows a half-written member.
        std::string quoted = Json(s).dump(-1, ' ', false, Json::error_handler_t::strict);
        o << '"' << name << "\": " << quoted;
    } catch (const Json::type_error&) {
        static const char* kHex = "0123456789abcdef";
        o << '"' << name << "_hex\": \"";
        // The bytes are taken as unsigned because a negative `char` would give a negative index.
        // Byte 0xFF is written as "ff": 255 >> 4 is 15 and 255 & 15 is 15.
        for (unsigned char c : s) o << kHex[c >> 4] << kHex[c & 15];
        o << '"';
    }
}

// A float as a JSON number that reads back to the same bits; NaN and infinities as strings.
std::string FloatJson(float f) {
    // JSON has no number for these values, so they travel as the three strings that ParseEntry
    // accepts for a float.
    if (std::isnan(f)) return "\"nan\"";
    if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
    std::string t = FormatFloat(f);
    // "5" becomes "5.0", while "0.5" and "1e+20" stay as they are. The suffix also keeps
    // ShapeCheck from treating a large float as a whole number and holding it to the 64-bit range.
    if (t.find_first_of(".e") == std::string::npos) t += ".0";  // "-0" would read as the integer 0
    return t;
}

// Writes one entry per line, which lets an import error point at a single entry. Line breaks
// inside a key or value do not upset this, because they come out of PutText escaped or as hex.
std::string ExportText(const engine::Prefs& prefs) {
    std::ostringstream o;
    o << "{\n  \"tankful-prefs\": 1,\n  \"keys\": [";
    bool first = true;
    for (const auto& [key, v] : prefs.All()) {
        // The comma goes before every entry but the first, so there is no trailing comma, which
        // JSON forbids. With no entries the list closes at once as `[]`.
        o << (first ? "\n    {" : ",\n    {");
        first = false;
        PutText(o, "key", key);
        switch (v.type) {
            case engine::Prefs::Type::Int: o << ", \"type\": \"int\", \"value\": " << v.i; break;
            case engine::Prefs::Type::Float: o << ", \"type\": \"float\", \"value\": " << FloatJson(v.f); break;
            case engine::Prefs::Type::String:
                o << ", \"type\": \"string\", ";
                PutText(o, "value", v.s);
                break;
        }
        o << '}';
    }
    o << (first ? "]\n}\n" : "\n  ]\n}\n");
    return o.str();
}

struct Entry {
    std::string key;
    engine::Prefs::Value value;
};

// Thrown by the import checks and caught in PrefsImport. It does not derive from a standard
// exception, so the handlers for JSON errors let it pass.
struct Malformed {
    int line;
    std::string what;
};

int LineOf(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}

// The line on which each element of an array one level inside the top object starts, in order.
// The top object holds one array ("keys"), so these are the lines of its entries.
std::vector<int> EntryLines(const std::string& text) {
    std::vector<int> lines;
    // In an export the outer `{` raises the depth to 1, the `[` of "keys" is met at depth 1 and
    // raises it to 2, and each `{` met at depth 2 starts an entry, so its line is recorded.
    int depth = 0, line = 1;
    bool inString = false, escaped = false, inArray = false;
    for (char c : text) {
        if (c == '\n') ++line;
        // Brackets inside strings must not change the depth. `escaped` covers exactly one
        // character after a backslash, so `\"` does not end the string but the quote in `\\"`
        // does.
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (depth == 1 && c == '[') inArray = true;
            else if (depth == 2 && inArray) lines.push_back(line);
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
            if (depth == 1) inArray = false;
        }
    }
    return lines;
}

std::optional<std::string> FromHex(const std::string& h) {
    // Two digits make a byte, so an odd length cannot be whole bytes. An empty string is valid and
    // gives empty text, which is different from nullopt.
    if (h.size() % 2) return std::nullopt;
    std::string out;
    auto nib = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < h.size(); i += 2) {
        int a = nib(h[i]), b = nib(h[i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        // "4a" gives 4 * 16 + 10 = 74, the letter J.
        out += static_cast<char>(a * 16 + b);
    }
    return out;
}

// "name" as text, or "name_hex"; nullopt when neither is there or it is not text.
std::optional<std::string> GetText(const Json& e, const std::string& name, int line) {
    // The plain member wins when both forms are present. A member that is there but of the wrong
    // kind throws, so nullopt tells the caller that neither form exists.
    if (e.contains(name)) {
        if (!e[name].is_string()) throw Malformed{line, "\"" + name + "\" must be a string"};
        return e[name].get<std::string>();
    }
    if (e.contains(name + "_hex")) {
        const Json& h = e[name + "_hex"];
        auto s = h.is_string() ? FromHex(h.get<std::string>()) : std::nullopt;
        if (!s) throw Malformed{line, "\"" + name + "_hex\" must be a string of hex digits"};
        return s;
    }
    return std::nullopt;
}

// Checks one entry completely and throws at the first problem. The key is read before the type and
// value so that later messages can name it.
Entry ParseEntry(const Json& e, int line) {
    if (!e.is_object()) throw Malformed{line, "each entry of \"keys\" must be an object"};
    // Unknown fields are refused instead of ignored, so a misspelt name is reported and not
    // silently lost.
    for (const auto& [field, _] : e.items())
        if (field != "key" && field != "key_hex" && field != "type" && field != "value" && field != "value_hex")
            throw Malformed{line, "unknown field \"" + field + "\""};
    Entry out;
    auto key = GetText(e, "key", line);
    if (!key || key->empty()) throw Malformed{line, "the entry has no \"key\""};
    out.key = *key;
    if (!e.contains("type") || !e["type"].is_string())
        throw Malformed{line, "the entry for \"" + out.key + "\" has no \"type\" (int, float or string)"};
    const std::string type = e["type"].get<std::string>();
    const bool hasValue = e.contains("value") || e.contains("value_hex");
    if (!hasValue) throw Malformed{line, "the entry for \"" + out.key + "\" has no \"value\""};
    // Null when the value was given only as hex. That form suits strings alone, so the int and
    // float branches refuse a null `v`.
    const Json* v = e.contains("value") ? &e["value"] : nullptr;
    if (type == "int") {
        out.value.type = engine::Prefs::Type::Int;
        // The reader holds non-negative whole numbers as unsigned and negative ones as signed, and
        // `is_number_integer` is true for both. Each kind is compared in its own type so that
        // nothing wraps: 2147483648 fails the first test, -2147483648 passes the second. A value
        // written 5.0 is a floating number and is refused for an int.
        const bool inRange =
            v && ((v->is_number_unsigned() && v->get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX)) ||
                  (v->is_number_integer() && !v->is_number_unsigned() && v->get<int64_t>() >= INT32_MIN &&
                   v->get<int64_t>() <= INT32_MAX));
        if (!inRange)
            throw Malformed{line, "the value of \"" + out.key + "\" must be a whole number from -2147483648 to 2147483647"};
        out.value.i = static_cast<int32_t>(v->is_number_unsigned() ? static_cast<int64_t>(v->get<uint64_t>())
                                                                    : v->get<int64_t>());
    } else if (type == "float") {
        out.value.type = engine::Prefs::Type::Float;
        if (v && v->is_number()) {
            const double d = v->get<double>();
            const float f = static_cast<float>(d);
            // 1e39 is a valid double but becomes infinity as a float. Infinity is accepted only
            // when spelled out as a string, so that a number too large is never stored as one.
            if (std::isinf(f)) throw Malformed{line, "the value of \"" + out.key + "\" is too large for a float"};
            out.value.f = f;
        } else if (v && v->is_string() && (*v == "nan" || *v == "inf" || *v == "-inf")) {
            out.value.f = *v == "nan" ? NAN : (*v == "inf" ? INFINITY : -INFINITY);
        } else {
            throw Malformed{line, "the value of \"" + out.key + "\" must be a number (or \"nan\", \"inf\", \"-inf\")"};
        }
    } else if (type == "string") {
        out.value.type = engine::Prefs::Type::String;
        // Goes through GetText so that "value_hex" works here as it does for keys. An empty string
        // is a valid value, whereas an empty key is refused.
        auto s = GetText(e, "value", line);
        if (!s) throw Malformed{line, "the value of \"" + out.key + "\" must be a string"};
        out.value.s = *s;
    } else {
        throw Malformed{line, "the type of \"" + out.key + "\" must be int, float or string, not \"" + type + "\""};
    }
    return out;
}

// What the JSON reader would take silently or stop on without a line: a member name twice in
// one object (the reader keeps the last, so a second "keys" would empty the store), a whole
// number beyond 64 bits (2^64 - 1 would come back as -1), a number beyond a double, nesting no
// export has, and anything after the document (the reader stops at a NUL byte). A scan of the
// text before the reader, with lines. Text that is not JSON at all is left to the reader.
class ShapeCheck {
public:
    explicit ShapeCheck(const std::string& text) : t_(text) {}

    // Two kinds of throw leave the scan. NotJson ends it quietly, since ParseExport runs the
    // reader next and reports what that finds; Malformed passes through to the import command.
    void Run() {
        try {
            Space();
            Value(0);
            Space();
        } catch (const NotJson&) {
            return;  // the reader names the fault
        }
        // The last Space has skipped trailing blanks, so whatever remains does not belong to the
        // document.
        if (i_ < t_.size()) throw Malformed{line_, "unexpected content after the end of the document"};
    }

private:
    // A private signal that unwinds the nested calls back to Run.
    struct NotJson {};
    static constexpr int kDeepest = 32;  // an export nests three deep

    // The one place that advances `line_`. That is enough because a raw line break is allowed only
    // between tokens, and String refuses one inside text.
    void Space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) {
            if (t_[i_] == '\n') ++line_;
            ++i_;
        }
    }
    // Running out of text throws here, so a document cut short ends the scan wherever it stops and
    // callers need no end check of their own.
    char Peek() const {
        if (i_ >= t_.size()) throw NotJson{};
        return t_[i_];
    }
    void Value(int depth) {
        // Value, Object and Array call each other, so this limit also bounds the call stack on
        // input made of many opening brackets. The outermost value has depth 0.
        if (depth > kDeepest) throw Malformed{line_, "nested deeper than an export ever is"};
        const char c = Peek();
        if (c == '{') return Object(depth);
        if (c == '[') return Array(depth);
        if (c == '"') return (void)String();
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        for (const char* word : {"true", "false", "null"}) {
            const size_t n = std::strlen(word);
            if (t_.compare(i_, n, word) == 0) {
                i_ += n;
                return;
            }
        }
        throw NotJson{};
    }
    void Object(int depth) {
        ++i_;
        std::set<std::string> names;
        Space();
        if (Peek() == '}') return (void)++i_;
        for (;;) {
            Space();
            const int at = line_;
            // After a comma the loop comes back here and requires another name, so a trailing
            // comma as in `{"a":1,}` ends as NotJson.
            if (Peek() != '"') throw NotJson{};
            const std::string name = String();
            if (!names.insert(name).second) {
                auto shown = Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
                throw Malformed{at, "the member " + shown + " appears twice in one object"};
            }
            Space();
            if (Peek() != ':') throw NotJson{};
            ++i_;
            Space();
            Value(depth + 1);
            Space();
            if (Peek() == ',') {
                ++i_;
                continue;
            }
            if (Peek() == '}') return (void)++i_;
            throw NotJson{};
        }
    }
    void Array(int depth) {
        ++i_;
        Space();
        if (Peek() == ']') return (void)++i_;
        for (;;) {
            Space();
            Value(depth + 1);
            Space();
            if (Peek() == ',') {
                ++i_;
                continue;
            }
            if (Peek() == ']') return (void)++i_;
            throw NotJson{};
        }
    }
    // The string's text, with its escapes read as the reader reads them.
    std::string String() {
        // `start` keeps the opening quote, because the slice handed to the reader below must be a
        // complete JSON string.
        const size_t start = i_++;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (t_[i_] == '\n') throw NotJson{};
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. If the backslash is the last character, `i_` lands one past the end, which
            // the `>=` test below covers.
            i_ += t_[i_] == '\\' ? 2 : 1;
        }
        if (i_ >= t_.size()) throw NotJson{};
        ++i_;
        try {
            // Letting the reader decode the slice means the duplicate check sees the same name the
            // reader will. A bad escape or invalid UTF-8 becomes NotJson.
            return Json::parse(t_.begin() + static_cast<long>(start), t_.begin() + static_cast<long>(i_)).get<std::string>();
        } catch (const Json::exception&) {
            throw NotJson{};
        }
    }
    // Scans digits, then an optional fraction and exponent. Either of those makes the token a
    // floating number, which decides the range test used below. Leading zeros are let through here
    // and left to the reader.
    void Number() {
        const size_t start = i_;
        bool whole = true;
        if (t_[i_] == '-') ++i_;
        auto digits = [&] {
            const size_t from = i_;
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
            if (i_ == from) throw NotJson{};
        };
        digits();
        if (i_ < t_.size() && t_[i_] == '.') {
            whole = false;
            ++i_;
            digits();
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            whole = false;
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
            digits();
        }
        const std::string token = t_.substr(start, i_ - start);
        if (whole) {
            int64_t v = 0;
            // The limit is the signed range: 9223372036854775807 passes and 9223372036854775808
            // does not.
            auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
            if (ec != std::errc() || end != token.data() + token.size())
                throw Malformed{line_, "the number " + Shorten(token) + " is outside the range of a 64-bit whole number"};
        } else {
            errno = 0;
            const double d = std::strtod(token.c_str(), nullptr);
            // 1e400 reads as infinity and is refused. A number too small for a double is not
            // refused; it comes back as zero or a tiny value.
            if (std::isinf(d)) throw Malformed{line_, "the number " + Shorten(token) + " is too large"};
        }
    }
    static std::string Shorten(const std::string& token) {
        // A longer token keeps its first 37 characters plus three dots, 40 in all, so a number
        // thousands of digits long does not flood the message.
        return token.size() <= 40 ? token : token.substr(0, 37) + "...";
    }

    // A reference, not a copy: the text has to outlive the check.
    const std::string& t_;
    size_t i_ = 0;
    int line_ = 1;
};

std::vector<Entry> ParseExport(const std::string& text) {
    // Must come before the reader, which would already have dropped the first of two members with
    // the same name.
    ShapeCheck(text).Run();
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // nlohmann's text starts "[json.exception.parse_error.101] parse error at line 3, column 9: …"
        const size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        // The reader counts bytes from 1 and LineOf from 0, hence the subtraction. The test for
        // zero matters because `byte` is unsigned and 0 - 1 would wrap to a huge offset.
        throw Malformed{LineOf(text, e.byte > 0 ? e.byte - 1 : 0), "not valid JSON (" + what + ")"};
    } catch (const Json::exception& e) {
        // The shape check leaves nothing else the reader refuses; should it, it is still a refusal.
        throw Malformed{1, std::string("not valid JSON (") + e.what() + ")"};
    }
    if (!doc.is_object() || !doc.contains("tankful-prefs"))
        throw Malformed{1, "not a Tankful export (no \"tankful-prefs\" field)"};
    if (doc["tankful-prefs"] != 1) throw Malformed{1, "an export of a format this version does not know"};
    // By now the document is known to be an object, and after this check "keys" is the only other
    // member, as EntryLines expects.
    for (const auto& [field, _] : doc.items())
        if (field != "tankful-prefs" && field != "keys") throw Malformed{1, "unknown field \"" + field + "\""};
    if (!doc.contains("keys") || !doc["keys"].is_array()) throw Malformed{1, "no \"keys\" list"};

    const std::vector<int> lines = EntryLines(text);
    std::vector<Entry> out;
    std::set<std::string> seen;
    const Json& keys = doc["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
        const int line = i < lines.size() ? lines[i] : LineOf(text, text.size());
        Entry e = ParseEntry(keys[i], line);
        // Keys are compared after decoding, so "key": "a" and "key_hex": "61" count as the same
        // key. Without this check the later entry would silently overwrite the earlier one during
        // import.
        if (!seen.insert(e.key).second) throw Malformed{line, "the key \"" + e.key + "\" appears twice"};
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace

// ---- export and import -----------------------------------------------------------------------

int PrefsExport(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err) {
    if (!Exists(store)) {
        err << "tankful: there is no store at " << store << "; nothing to export\n";
        return 1;
    }
    // The rename at the end replaces whatever `file` names, so exporting onto the store would
    // destroy it.
    if (SameFile(store, file)) {
        err << "tankful: " << file << " is the store itself; choose another file\n";
        return 2;
    }
    // Read a consistent copy, so that an export works while the game runs and never touches
    // the store.
    const std::string snapshot = (fs::temp_directory_path() / ("tankful-export-" + std::to_string(getpid()))).string();
    std::error_code ec;
    // Process ids are reused, so an earlier run that was cut short may have left a file of this
    // name.
    fs::remove(snapshot, ec);
    if (auto error = engine::CopyStore(store, snapshot)) {
        err << "tankful: " << *error << '\n';
        return 1;
    }
    std::string text;
    size_t count = 0;
    // `prefs` lives only inside this block, so it is gone before the copy is deleted. The count
    // comes from the same copy as the text, so the message agrees with the file even if the game
    // writes meanwhile. On any exception the copy is removed and the exception goes on to the
    // caller.
    try {
        auto prefs = engine::Prefs::Open(snapshot);
        text = ExportText(*prefs);
        count = prefs->All().size();
    } catch (...) {
        for (const char* side : {"", "-wal", "-shm"}) fs::remove(snapshot + side, ec);
        throw;
    }
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(snapshot + side, ec);

    // Written next to the target, so the rename stays within one folder. Until that rename an
    // existing export keeps its old content, and a failed write loses nothing.
    const std::string temp = file + ".tmp-" + std::to_string(getpid());
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << text;
        // Pushes out buffered text before the test, so a full disk shows up here. A file that
        // could not be opened leaves the stream failed too, so the one test covers both cases.
        o.flush();
        if (!o) {
            fs::remove(temp, ec);
            err << "tankful: cannot write " << file << " (is the folder there and writable, the disk not full?)\n";
            return 1;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        err << "tankful: cannot write " << file << ": " << ec.message() << '\n';
        return 1;
    }
    out << "Exported " << count << " keys to " << file << '\n';
    return 0;
}

// Replaces the store's contents; it does not merge. The file is read and checked in full first,
// and an existing store is backed up before it is opened for writing.
int PrefsImport(const std::string& store, const std::string& file, std::ostream& out, std::ostream& err) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "tankful: cannot read " << file << "; nothing was written\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<Entry> entries;
    try {
        entries = ParseExport(ss.str());
    } catch (const Malformed& m) {
        err << "tankful: " << file << " line " << m.line << ": " << m.what << "; nothing was written\n";
        return 2;
    }

    // Stays empty when there was no store before, and the closing message then leaves out the
    // backup.
    std::string kept;
    if (Exists(store)) {
        std::string error;
        auto backup = engine::TakeBackup(store, std::chrono::system_clock::now(), error);
        if (!backup) {
            err << "tankful: cannot keep a backup of the store before importing (" << error
                << "); nothing was written\n";
            return 1;
        }
        kept = *backup;
    }
    auto prefs = engine::Prefs::Open(store);
    // The keys the file has; the loop below deletes stored keys that are not among them. With a
    // and b stored and b and c in the file, a is deleted, b is overwritten and c is added.
    std::set<std::string> incoming;
    for (const Entry& e : entries) incoming.insert(e.key);
    {
        engine::Prefs::Batch batch(*prefs);
        for (const auto& [key, v] : prefs->All())
            if (!incoming.count(key)) prefs->DeleteKey(key);
        for (const Entry& e : entries) {
            switch (e.value.type) {
                case engine::Prefs::Type::Int: prefs->SetInt(e.key, e.value.i); break;
                case engine::Prefs::Type::Float: prefs->SetFloat(e.key, e.value.f); break;
                case engine::Prefs::Type::String: prefs->SetString(e.key, e.value.s); break;
            }
        }
        // Comes after the last write, so the deletions and the new values belong to the same
        // batch. The block ends the batch before success is reported.
        batch.Commit();
    }
    out << "Imported " << entries.size() << " keys into " << store;
    if (!kept.empty()) out << "; the store as it was is kept in " << kept;
    out << '\n';
    return 0;
}

}  // namespace app
