// The import fuzzer: a real export of a small saved game, mutated case after case (cut short,
// numbers too large for any type, deep nesting, a member or an entry twice, values of the wrong
// type, bytes that are not UTF-8, NUL bytes, flipped and dropped bytes, and some harmless edits),
// then `prefs import`ed over a store that holds something else. For every case:
//   - a refused file (exit 2) leaves the store exactly as it was;
//   - an accepted one (exit 0) leaves exactly the file's content in the store, and the file is
//     one the reader could not have misread (no member twice, nothing after the document);
//   - the game starts over the store afterwards: the home screen and every listed tank run a
//     few frames.
// On demand, not in the suite; meant to be run under ASan+UBSan as well:
//   build-asan/tankful_import_fuzz [CASES=5000] [SEED]
// Prints the figures; exits 1 when any case broke a rule.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/StoreCommands.h"
#include "core/CommonVars.h"
#include "core/SavedKeys.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/prefs_backup.h"
#include "engine/runtime.h"
#include "scenes/AllScenes.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::Prefs;

namespace {

// Binary mode keeps NUL bytes and broken UTF-8 exactly as they are in the file. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the text is flushed before the
// importer opens the file.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A small saved game as the game writes it, with every kind of value an export carries.
void MakeGame(const std::string& path) {
    auto p = Prefs::Open(path);
    // Declared after p, so the batch is destroyed before the store it works on.
    Prefs::Batch b(*p);
    p->SetInt(Keys::kCoins, 480);
    p->SetInt(Keys::kTankCount, 2);
    p->SetString(Keys::TankNames(0), "Reef");
    p->SetString(Keys::TankNames(1), "Ünïcødé 🐠");
    p->SetInt(Keys::FishCount("Reef"), 2);
    for (int i = 0; i < 2; ++i) {
        p->SetInt(Keys::FishId("Reef", i), i + 1);
        const std::string uid = "Reef" + std::to_string(4000 + i) + "100";
        p->SetString(Keys::FishUid("Reef", i), uid);
        p->SetString(Keys::FoodTime("Reef", uid), "639336240000000000");
        p->SetString(Keys::FoodTimeDeath("Reef", uid), "639336240000000000");
    }
    p->SetInt(Keys::PlantCount("Reef"), 1);
    p->SetInt(Keys::PlantId("Reef", 0), 2);
    p->SetFloat(Keys::PlantPosX("Reef", 0), -1.25f);
    p->SetFloat(Keys::PlantSize("Reef", 0), 0.9f);
    p->SetFloat(Keys::kFishFood, 0.35f);
    // JSON has no number for NaN, so this value has to travel as a string; the negative zero below
    // checks that the sign of a zero survives the round trip.
    p->SetFloat(Keys::kVolumeBgm, std::numeric_limits<float>::quiet_NaN());
    p->SetFloat(Keys::kVolumeSfx, -0.0f);
    p->SetString(Keys::kSpinWheel, "639336240000000000");
    // 0xff and 0xfe never occur in UTF-8, so this value exercises the hex form of a string in the
    // export.
    p->SetString("NOTUTF8", std::string("\xff\xfe raw", 6));
    p->SetInt(Keys::kMainGuide, 1);
    p->SetInt(Keys::kAdSettingFirst, 1);
    b.Commit();
}

// ---- what an accepted file must have put in the store, read independently of the importer

std::optional<std::string> Hex(const std::string& h) {
    if (h.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < h.size(); i += 2) {
        const std::string two = h.substr(i, 2);
        // Both characters are tested before std::stoi sees them, because stoi alone would take "
        // 1" or "+1" as a number. "4a" becomes the single byte 0x4a.
        if (!std::isxdigit(static_cast<unsigned char>(two[0])) || !std::isxdigit(static_cast<unsigned char>(two[1])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(two, nullptr, 16));
    }
    return out;
}

// Builds the content a file stands for, or nullopt when it cannot be parsed or a member is missing
// or of the wrong JSON type. main calls it only for accepted files, where nullopt is itself a
// fault.
std::optional<std::map<std::string, Prefs::Value>> Expected(const std::string& text) {
    try {
        const Json doc = Json::parse(text);
        std::map<std::string, Prefs::Value> out;
        for (const Json& e : doc.at("keys")) {
            std::string key = e.contains("key") ? e.at("key").get<std::string>() : *Hex(e.at("key_hex").get<std::string>());
            const std::string type = e.at("type").get<std::string>();
            Prefs::Value v;
            if (type == "int") {
                v.type = Prefs::Type::Int;
                v.i = static_cast<int32_t>(e.at("value").get<int64_t>());
            } else if (type == "float") {
                v.type = Prefs::Type::Float;
                const Json& j = e.at("value");
                if (j.is_string()) v.f = j == "nan" ? NAN : (j == "inf" ? INFINITY : -INFINITY);
                else v.f = static_cast<float>(j.get<double>());
            } else {
                v.type = Prefs::Type::String;
                v.s = e.contains("value") ? e.at("value").get<std::string>() : *Hex(e.at("value_hex").get<std::string>());
            }
            // A later entry for the same key replaces the earlier one, so the last one is what the
            // store is compared with.
            out[key] = v;
        }
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

bool Same(const Prefs::Value& a, const Prefs::Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Prefs::Type::Int: return a.i == b.i;
        // Two NaNs count as equal whatever their bits, since NaN == NaN is false. Other floats are
        // compared byte by byte, so 0.0 and -0.0 differ although == would call them equal.
        case Prefs::Type::Float: return (std::isnan(a.f) && std::isnan(b.f)) || std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case Prefs::Type::String: return a.s == b.s;
    }
    return false;
}

// Gathers the entries in a map, so that two stores compare by key and not by the order in which
// All() gives them.
std::map<std::string, Prefs::Value> Content(const std::string& store) {
    std::map<std::string, Prefs::Value> out;
    for (auto& [k, v] : Prefs::OpenReadOnly(store)->All()) out[k] = v;
    return out;
}

bool SameContent(const std::map<std::string, Prefs::Value>& a, const std::map<std::string, Prefs::Value>& b) {
    // With equal sizes, finding each key of a in b proves that the key sets are the same. Without
    // this test a key left over in b, such as ONLYBEFORE after an import, would go unnoticed.
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end() || !Same(v, it->second)) return false;
    }
    return true;
}

// A member named twice in one object: the reader would have kept only the last.
bool HasTwiceNamedMember(const std::string& text) {
    // One set of names for each object still open, innermost last. Every entry under "keys" may
    // thus have its own "value", while {"value": 5, "value": 480} fails to insert the second name
    // and sets twice.
    std::vector<std::set<std::string>> open;
    bool twice = false;
    try {
        (void)Json::parse(text, [&](int, Json::parse_event_t event, Json& parsed) {
            if (event == Json::parse_event_t::object_start) open.emplace_back();
            else if (event == Json::parse_event_t::object_end && !open.empty()) open.pop_back();
            else if (event == Json::parse_event_t::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                twice = true;
            return true;
        });
    } catch (...) {
    }
    // A parse error ends the scan but keeps what was found before it, so a repeated member counts
    // even if the text breaks further on.
    return twice;
}

// ---- the game starts over the store

void StartGame(const std::string& store) {
    // The runtime gets only a raw pointer to the store, so prefs must be declared first and
    // outlive rt. An exception from here reaches main, which counts it as a fault.
    auto prefs = Prefs::Open(store);
    engine::Runtime::Options o;
    o.prefs = prefs.get();
    // Exactly 24 hours after the stamp 639336240000000000 that MakeGame saves for meals and the
    // spin wheel, which is 2026-12-23 12:00. The clock is fixed so that a case runs at the same
    // game time whenever it is repeated.
    o.wallClock = std::make_unique<engine::ManualWallClock>(engine::TickStamp::FromDateTime({2026, 12, 24, 12, 0, 0}));
    engine::Runtime rt(std::move(o));
    scenes::RegisterAll(rt);
    scenes::StartIn(rt, "Home");
    for (int i = 0; i < 20; ++i) rt.Step(1.0f / 60);
    // A mutated count can be any int, so it is held to 0 to 3: 2147483647 runs three tanks and -1
    // runs none.
    const int tanks = std::clamp(prefs->GetInt(Keys::kTankCount, 0), 0, 3);
    for (int t = 0; t < tanks; ++t) {
        // Chosen before the scene loads, as this static names the current tank. A listed tank
        // without a saved name gets the default one.
        CommonVars::FishTank = prefs->GetString(Keys::TankNames(t), Keys::kDefaultTankName);
        rt.LoadScene("Tank");
        for (int i = 0; i < 20; ++i) rt.Step(1.0f / 60);
    }
}

// ---- mutations

struct Mutator {
    // Shared with main, so one seed determines the whole sequence of cases; an extra draw anywhere
    // changes every later case.
    std::mt19937& rng;

    // The size itself is a possible result, meaning one past the last byte. That suits cutting and
    // inserting, but an index into the text must be reduced first, as the flip does.
    size_t At(const std::string& t) { return t.empty() ? 0 : std::uniform_int_distribution<size_t>(0, t.size())(rng); }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        // The list must not be empty, or size() - 1 wraps to a huge bound. The mutations that
        // search the text therefore stop first when they find no target.
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
    }
    // Positions where a token of some kind starts.
    std::vector<size_t> Where(const std::string& t, const std::string& what) {
        std::vector<size_t> out;
        for (size_t p = t.find(what); p != std::string::npos; p = t.find(what, p + 1)) out.push_back(p);
        return out;
    }
    std::vector<size_t> Numbers(const std::string& t) {
        std::vector<size_t> out;
        for (size_t p = t.find("\"value\": "); p != std::string::npos; p = t.find("\"value\": ", p + 1)) {
            // Nine is the length of "value": with its quotes, colon and following space. The
            // search relies on the export writing that space; without it no number would be found
            // and several mutations would do nothing.
            const size_t v = p + 9;
            if (v < t.size() && (t[v] == '-' || std::isdigit(static_cast<unsigned char>(t[v])))) out.push_back(v);
        }
        return out;
    }
    static size_t TokenEnd(const std::string& t, size_t from) {
        size_t e = from;
        while (e < t.size() && (std::isalnum(static_cast<unsigned char>(t[e])) || std::strchr("+-.", t[e]))) ++e;
        return e;
    }

    // Takes the text by value and returns the changed copy, adding the mutation's name to what.
    // The name is added even when no target is found and the text stays as it was, so a listed
    // mutation need not have had an effect.
    std::string operator()(std::string t, std::string& what, bool harmlessOnly) {
        const int kind = harmlessOnly ? 11 : std::uniform_int_distribution<int>(0, 11)(rng);
        switch (kind) {
            case 0: {
                what += "cut ";
                // At may give 0, which leaves an empty file, or the full size, which cuts nothing.
                t.resize(At(t));
                break;
            }
            case 1: {
                what += "huge-number ";
                auto n = Numbers(t);
                if (n.empty()) break;
                const size_t at = Pick(n);
                // The values lie at and just past the limits of 64-bit, 32-bit, float and double
                // numbers: 2147483648 is one too many for an int32, and 4e38 fits a double but not
                // a float. 0.0e0 is an ordinary zero in an unusual spelling.
                t.replace(at, TokenEnd(t, at) - at,
                          Pick<std::string>({"18446744073709551615", "18446744073709551616", "-9223372036854775809",
                                             "9223372036854775807", "1e999", "-1e400", "4e38", "1e-400",
                                             "123456789012345678901234567890", "2147483648", "-2147483649", "0.0e0"}));
                break;
            }
            case 2: {
                what += "nesting ";
                auto n = Numbers(t);
                if (n.empty()) break;
                const size_t at = Pick(n);
                const size_t depth = Pick<size_t>({1, 2, 31, 40, 1000, 20000});
                const bool obj = rng() % 2;
                std::string open, close;
                // Wraps the number in depth levels, so depth 2 gives [[1]] or {"a":{"a":1}}. At
                // 20000 levels, a reader that recurses once per level is put under real stack
                // pressure.
                for (size_t d = 0; d < depth; ++d) {
                    open += obj ? "{\"a\":" : "[";
                    close += obj ? "}" : "]";
                }
                t.replace(at, TokenEnd(t, at) - at, open + "1" + close);
                break;
            }
            case 3: {
                what += "member-twice ";
                auto e = Where(t, "{\"key\"");
                if (e.empty()) break;
                // Goes in right after the opening brace, ahead of the entry's own members, so a
                // reader that keeps the last of two would silently take the original. Entries that
                // begin with "key_hex" do not match the search.
                t.insert(Pick(e) + 1, Pick<std::string>({"\"value\": 5, ", "\"type\": \"int\", ", "\"key\": \"COINS\", "}));
                break;
            }
            case 4: {
                what += "keys-twice ";
                // In an intact export the last brace closes the whole document, so the insertion
                // repeats a top-level member. A reader keeping the last "keys" would see an empty
                // game.
                const size_t end = t.rfind('}');
                if (end == std::string::npos) break;
                t.insert(end, Pick<std::string>({",\n  \"keys\": []\n", ",\n  \"tankful-prefs\": 1\n"}));
                break;
            }
            case 5: {
                what += "wrong-type ";
                auto n = Where(t, "\"value\": ");
                if (n.empty()) break;
                const size_t at = Pick(n) + 9;
                size_t end = at;
                // If an earlier cut removed the closing quote, find gives npos and the + 1 makes
                // end 0. The length end - at then wraps to a huge value, which replace limits to
                // the rest of the text.
                if (at < t.size() && t[at] == '"') end = t.find('"', at + 1) + 1;
                else end = TokenEnd(t, at);
                t.replace(at, end - at, Pick<std::string>({"\"x\"", "[]", "{}", "true", "null", "1.5", "-1", "\"nan\"", "\"\""}));
                break;
            }
            case 6: {
                what += "type-name ";
                auto n = Where(t, "\"type\": \"");
                if (n.empty()) break;
                const size_t at = Pick(n) + 9;
                // The new name may be the one already there, or one the value also fits, as 480
                // does for float. Such a file may rightly be accepted, so main judges by the
                // resulting content and not by the mutation.
                t.replace(at, t.find('"', at) - at, Pick<std::string>({"int", "float", "string", "bool", "", "INT"}));
                break;
            }
            case 7: {
                what += "bad-utf8 ";
                auto n = Where(t, "\": \"");
                if (n.empty()) break;
                // In order: a byte UTF-8 never uses, two sequences cut short, a surrogate, a code
                // point above U+10FFFF and an overlong slash. Each is inserted just inside the
                // opening quote of a string.
                const std::string bytes[] = {"\xff", "\xc3", "\xe2\x82", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf"};
                t.insert(Pick(n) + 4, bytes[rng() % 6]);
                break;
            }
            case 8: {
                what += "nul ";
                // At least a third of the time the NUL lands after the document, where a reader
                // that treats the text as a C string would stop and miss what follows.
                const size_t at = rng() % 3 == 0 ? t.size() : At(t);
                t.insert(at, std::string(1 + rng() % 2, '\0'));
                if (rng() % 2) t.insert(std::min(at + 1, t.size()), "garbage");
                break;
            }
            case 9: {
                what += "flip ";
                if (t.empty()) break;
                const size_t at = At(t) % t.size();
                // Flips one bit, which can leave a valid file with another meaning: '4' (0x34)
                // becomes '5' (0x35) when the lowest bit changes.
                t[at] = static_cast<char>(t[at] ^ (1 << (rng() % 8)));
                break;
            }
            case 10: {
                what += "drop ";
                const size_t at = At(t);
                t.erase(at, std::min<size_t>(t.size() - at, 1 + rng() % 12));
                break;
            }
            default: {
                what += "harmless ";
                auto n = Numbers(t);
                if (n.empty()) break;
                const size_t at = Pick(n);
                // A whole number from -1000 to 999, which is valid for an int entry and a float
                // entry alike.
                t.replace(at, TokenEnd(t, at) - at, std::to_string(static_cast<int>(rng() % 2000) - 1000));
                break;
            }
        }
        return t;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 from atoi and so runs one case.
    const int cases = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
    engine::Log::SetQuiet(true);
    char tmpl[] = "/tmp/tankful-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const std::string folder = tmpl;
    const std::string game = folder + "/game.sqlite", before = folder + "/before.sqlite";
    const std::string store = folder + "/prefs.sqlite", exportFile = folder + "/export.json", input = folder + "/in.json";
    MakeGame(game);
    std::ostringstream out, err;
    if (app::PrefsExport(game, exportFile, out, err) != 0) {
        std::fprintf(stderr, "cannot export: %s", err.str().c_str());
        return 2;
    }
    const std::string base = ReadAll(exportFile);
    {
        // The block closes this store before its content is read and its file is copied for the
        // cases.
        auto p = Prefs::Open(before);
        p->SetInt(Keys::kCoins, 7);
        p->SetString("ONLYBEFORE", "this store before the import");
    }
    const auto beforeContent = Content(before);

    std::mt19937 rng(seed);
    Mutator mutate{rng};
    int refused = 0, accepted = 0, faults = 0, otherExits = 0, starts = 0;
    std::map<std::string, int> refusedBy;
    const auto t0 = std::chrono::steady_clock::now();
    for (int c = 0; c < cases; ++c) {
        std::string what;
        std::string text = base;
        const int n = 1 + static_cast<int>(rng() % 3);
        const bool harmlessOnly = rng() % 5 == 0;  // so that accepted files are checked too
        for (int m = 0; m < n; ++m) text = mutate(text, what, harmlessOnly);
        WriteAll(input, text);
        std::error_code ec;
        // Each case starts from the same state: backups from the case before are removed, and the
        // old store goes first because copy_file will not overwrite an existing file.
        fs::remove_all(engine::BackupFolder(store), ec);
        fs::remove(store, ec);
        fs::copy_file(before, store, ec);

        // Counts broken rules, not cases, so one case can add several. They share one kept file,
        // named by the case number.
        auto fault = [&](const std::string& why) {
            ++faults;
            const std::string kept = folder + "/fault-" + std::to_string(c) + ".json";
            WriteAll(kept, text);
            std::printf("case %d (%s): %s; the file is kept as %s\n", c, what.c_str(), why.c_str(), kept.c_str());
        };
        std::ostringstream o, e;
        int rc = -1;
        try {
            rc = app::PrefsImport(store, input, o, e);
        } catch (const std::exception& ex) {
            fault(std::string("the import threw: ") + ex.what());
            // After an exception there is no exit code to judge, and the game start is skipped for
            // this case as well.
            continue;
        }
        if (rc == 2) {
            ++refused;
            const std::string msg = e.str();
            // Groups refusals by the first 24 characters after the ": " that follows " line ",
            // leaving out the line number, so the same reason at different lines is counted once.
            // Without that pattern the whole message is the reason.
            const size_t colon = msg.find(": ", msg.find(" line "));
            std::string reason = colon == std::string::npos ? msg : msg.substr(colon + 2, 24);
            ++refusedBy[reason];
            if (msg.find(" line ") == std::string::npos) fault("refused without a line: " + msg);
            if (!SameContent(Content(store), beforeContent)) fault("refused, but the store changed");
        } else if (rc == 0) {
            ++accepted;
            const auto want = Expected(text);
            if (!want) fault("accepted a file the reader cannot read");
            else if (!SameContent(Content(store), *want)) fault("accepted, but the store is not the file's content");
            if (text.find('\0') != std::string::npos) fault("accepted a file with a NUL byte");
            if (HasTwiceNamedMember(text)) fault("accepted a file with a member named twice");
        } else {
            ++otherExits;
            fault("exit " + std::to_string(rc) + ": " + e.str());
        }
        // Runs after refused imports too, since the game has to start over whatever store the
        // import leaves.
        try {
            StartGame(store);
            ++starts;
        } catch (const std::exception& ex) {
            fault(std::string("the game did not start: ") + ex.what());
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("import fuzz, seed %u: %d cases in %.1f s: %d refused, %d accepted, %d other exits, %d game starts, %d faults\n",
                seed, cases, secs, refused, accepted, otherExits, starts, faults);
    std::vector<std::pair<int, std::string>> by;
    // Count first, so that the reverse sort puts the most frequent reasons at the top.
    for (auto& [r, k] : refusedBy) by.emplace_back(k, r);
    std::sort(by.rbegin(), by.rend());
    for (size_t i = 0; i < by.size() && i < 12; ++i) std::printf("  %5d refused: %s...\n", by[i].first, by[i].second.c_str());
    std::error_code ec;
    // The kept fault files lie in this folder, so it is removed only when there are none.
    if (faults == 0) fs::remove_all(folder, ec);
    return faults == 0 ? 0 : 1;
}
