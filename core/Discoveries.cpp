/*
 * Records a discovery as a store key whose presence alone is the answer; the value behind it
 * serves just to date it. Note is the one writer of those keys here, and the read of an older
 * store goes through it too, so a moment already kept is not replaced. Found, Count and FirstOwned
 * leave the store as it is.
 */
#include "core/Discoveries.h"

#include <algorithm>

#include "core/SavedKeys.h"
#include "engine/clock.h"

namespace Discoveries {

std::string Key(Kind kind, int id) {
    switch (kind) {
        case Kind::Fish: return Keys::FoundFish(id);
        case Kind::Plant: return Keys::FoundPlant(id);
        case Kind::Access: return Keys::FoundAccess(id);
        case Kind::Sand: return Keys::FoundSand(id);
    }
    return {};
}

bool Found(const engine::Prefs& p, Kind kind, int id) { return p.TypeOf(Key(kind, id)).has_value(); }

std::optional<int64_t> FirstOwned(const engine::Prefs& p, Kind kind, int id) {
    const std::string key = Key(kind, id);
    // A key holding another type still counts as found, but has no moment to give.
    if (p.TypeOf(key) != engine::Prefs::Type::String) return std::nullopt;
    const auto ticks = engine::TickStamp::Parse(p.GetString(key, ""));
    // The last tick of 9999-12-31: the calendar's arithmetic ends there.
    constexpr uint64_t kLastTick = 3155378975999999999ull;
    // Up to this limit the unsigned number also fits int64_t, so the cast below keeps its value.
    if (!ticks || *ticks > kLastTick) return std::nullopt;
    return static_cast<int64_t>(*ticks);
}

void Note(engine::Prefs& p, Kind kind, int id, int64_t moment) {
    if (id < 0 || Found(p, kind, id)) return;
    p.SetString(Key(kind, id), engine::TickStamp::ToText(moment));
}

// Asks id by id, so keys with an id of size or more are left out, and a size of 0 or less gives 0.
int Count(const engine::Prefs& p, Kind kind, int size) {
    int n = 0;
    for (int id = 0; id < size; ++id) n += Found(p, kind, id) ? 1 : 0;
    return n;
}

namespace {

using IdKey = std::string (*)(std::string_view, int);

// The ids saved for one kind of a tank's entries; a damaged count reads no further than the
// store has keys.
void NoteEntries(engine::Prefs& p, Kind kind, const std::string& countKey, IdKey idKey, const std::string& tank,
                 int64_t moment) {
    // With 40 keys in the store a count of 2000000000 becomes 40; a negative count runs the loop
    // no times.
    const int count = std::min<int64_t>(p.GetInt(countKey, 0), static_cast<int64_t>(p.KeyCount()));
    for (int i = 0; i < count; ++i) {
        const std::string key = idKey(tank, i);
        // A missing id would read as the default 0 and discover item 0, so the entry has to exist
        // as an int.
        if (p.TypeOf(key) == engine::Prefs::Type::Int) Note(p, kind, p.GetInt(key, 0), moment);
    }
}

}  // namespace

void ReadOldStoreOnce(engine::Prefs& p, int64_t moment) {
    if (p.GetInt(Keys::kAlbumRead, 0) == 1) return;
    engine::Prefs::Batch batch(p);
    const int tanks = std::min<int64_t>(p.GetInt(Keys::kTankCount, 0), static_cast<int64_t>(p.KeyCount()));
    for (int t = 0; t < tanks; ++t) {
        const std::string tank = p.GetString(Keys::TankNames(t), Keys::kDefaultTankName);
        NoteEntries(p, Kind::Fish, Keys::FishCount(tank), Keys::FishId, tank, moment);
        NoteEntries(p, Kind::Plant, Keys::PlantCount(tank), Keys::PlantId, tank, moment);
        NoteEntries(p, Kind::Access, Keys::AccessCount(tank), Keys::AccessId, tank, moment);
    }
    const std::string prefix = "SANDLOCK";
    for (const std::string& key : p.KeysStartingWith(prefix)) {
        const std::string digits = key.substr(prefix.size());
        // SANDLOCK12 gives 12, while SANDLOCK alone and SANDLOCK1x are passed over. Six digits at
        // most keep std::stoi from overflowing and throwing.
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (p.GetInt(key, 0) != 0) Note(p, Kind::Sand, std::stoi(digits), moment);
    }
    p.SetInt(Keys::kAlbumRead, 1);
    batch.Commit();
}

}  // namespace Discoveries
