/*
 * Implements the prefs tools that read and write single values, together with the strict
 * text-to-number conversions they rely on. Dump and get open the store read-only and take no lock.
 * Set first checks the value, then takes the store's lock, and only then opens the store for
 * writing. Store failures that are not a plain "busy" leave as exceptions, so the caller has to
 * catch PrefsError.
 */
#include "app/PrefsCommands.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/prefs.h"
#include "engine/store_lock.h"

namespace app {
namespace {

constexpr double kSetWaitSeconds = 2;  // long enough for a game that is just closing

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reading tools must not leave an empty store behind for a mistyped --prefs path.
bool StoreExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Keeps a dump at one line per key with tabs between the fields, whatever the text holds. The
// backslash is doubled so that a real tab and the two characters "\t" stay different in the
// output.
std::string Escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // Where char is signed, bytes from 0x80 up are negative and would pass as control
                // characters without the cast. With it, UTF-8 text goes through unchanged, while
                // byte 0x1B becomes "\x1B".
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

const char* TypeName(engine::Prefs::Type t) {
    switch (t) {
        case engine::Prefs::Type::Int: return "int";
        case engine::Prefs::Type::Float: return "float";
        case engine::Prefs::Type::String: return "string";
    }
    return "?";
}

// Strings come back raw; PrefsDump escapes them itself, and PrefsGet prints them as they are.
std::string ValueText(const engine::Prefs::Value& v) {
    switch (v.type) {
        case engine::Prefs::Type::Int: return std::to_string(v.i);
        case engine::Prefs::Type::Float: return FormatFloat(v.f);
        case engine::Prefs::Type::String: return v.s;
    }
    return "";
}

}  // namespace

// The whole text must be an optional sign and digits, since strtoll would skip leading spaces and
// ignore trailing letters. A sign alone is refused. "3000000000" fits a long long and fails the
// 32-bit range; much longer numbers fail through ERANGE.
std::optional<int32_t> ParseInt32(const std::string& text) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i >= text.size()) return std::nullopt;
    for (size_t j = i; j < text.size(); ++j)
        if (!IsDigit(text[j])) return std::nullopt;
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(v);
}

// The form is checked by hand because strtof also accepts "inf", "nan", hexadecimal and leading
// spaces. ".5" and "5." pass, with one digit on one side of the point; "." and "1e" do not.
std::optional<float> ParseFloat32(const std::string& text) {
    // [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the point.
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++intDigits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && IsDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over, as in "1.5x", refuses the whole text.
    if (i != n) return std::nullopt;
    float v = std::strtof(text.c_str(), nullptr);
    // Too large turns into infinity; too small rounds to zero or a denormal, which is still the
    // nearest float to what was asked.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// Nine significant digits are enough to read back exactly the same float; 0.1f prints as
// 0.100000001.
std::string FormatFloat(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Returns an exit code when another process keeps the lock past the wait, and nothing when the
// lock was obtained. The lock then lives in held, which the caller must keep until it has finished
// writing.
std::optional<int> HoldStoreForWriting(const std::string& path, std::unique_ptr<engine::StoreLock>& held,
                                       std::ostream& err) {
    auto lock = engine::LockStore(path, kSetWaitSeconds);
    if (lock.outcome == engine::StoreLockResult::Outcome::Busy) {
        err << "tankful: " << kAlreadyRunning << "; nothing was written\n";
        return kExitAlreadyRunning;
    }
    if (lock.outcome == engine::StoreLockResult::Outcome::Failed) throw engine::PrefsError("Prefs: " + lock.error);
    held = std::move(lock.lock);
    return std::nullopt;
}

int PrefsDump(const std::string& path, std::ostream& out) {
    // A missing store counts as an empty one: no output and success.
    if (!StoreExists(path)) return 0;
    auto prefs = engine::Prefs::OpenReadOnly(path);
    for (const auto& [key, v] : prefs->All())
        out << Escape(key) << '\t' << TypeName(v.type) << '\t'
            << (v.type == engine::Prefs::Type::String ? Escape(v.s) : ValueText(v)) << '\n';
    out.flush();
    return 0;
}

// Searches the full list because its entries carry the type that ValueText needs. A missing store
// and a missing key end in the same message.
int PrefsGet(const std::string& path, const std::string& key, std::ostream& out, std::ostream& err) {
    if (StoreExists(path)) {
        auto prefs = engine::Prefs::OpenReadOnly(path);
        for (const auto& [k, v] : prefs->All()) {
            if (k != key) continue;
            out << ValueText(v) << '\n';
            out.flush();
            return 0;
        }
    }
    err << "tankful: no key \"" << key << "\" in " << path << '\n';
    return 1;
}

int PrefsSet(const std::string& path, const std::string& key, const std::string& type, const std::string& value,
             std::ostream& err) {
    // Every check comes before the store is opened, so a refused value touches nothing.
    std::optional<int32_t> i;
    // At most one of i and f gets a value; both empty at the end means a string.
    std::optional<float> f;
    if (type == "int") {
        i = ParseInt32(value);
        if (!i) {
            err << "tankful: \"" << value << "\" is not an int (a whole number from -2147483648 to 2147483647); "
                << "nothing was written\n";
            return 2;
        }
    } else if (type == "float") {
        f = ParseFloat32(value);
        if (!f) {
            err << "tankful: \"" << value << "\" is not a float (a finite decimal number such as 0.5 or -1.25e3); "
                << "nothing was written\n";
            return 2;
        }
    } else if (type != "string") {
        err << "tankful: the type must be int, float or string, not \"" << type << "\"; nothing was written\n";
        return 2;
    }
    // Declared before prefs so that it is destroyed after it: the store is closed before the lock
    // is released.
    std::unique_ptr<engine::StoreLock> lock;
    if (auto refused = HoldStoreForWriting(path, lock, err)) return *refused;
    auto prefs = engine::Prefs::Open(path);
    // Tests whether a number was parsed, not its value, so 0 is written too.
    if (i) prefs->SetInt(key, *i);
    else if (f) prefs->SetFloat(key, *f);
    else prefs->SetString(key, value);
    return 0;
}

}  // namespace app
