#pragma once
// What the player has ever owned, for the album: one key per catalogue item ("FOUNDFISH" + id,
// "FOUNDPLANT" + id, "FOUNDACCESS" + id, "FOUNDSAND" + id) holding the moment it was first bought
// or unlocked in any tank. Removing or losing the item later keeps it discovered.
//
// A store written before the album is read once (ReadOldStoreOnce): what its tanks hold now and
// the sands it has unlocked count as discovered, all in one transaction with the flag
// "ALBUMREAD", so a kill in between reads it again next time rather than half.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/prefs.h"

namespace Discoveries {

enum class Kind { Fish, Plant, Access, Sand };

std::string Key(Kind kind, int id);
bool Found(const engine::Prefs& p, Kind kind, int id);
// The moment (TickStamp ticks) it was first owned; nullopt when it is not discovered or its
// value is not a moment of the calendar (a damaged store still counts it as discovered).
std::optional<int64_t> FirstOwned(const engine::Prefs& p, Kind kind, int id);
// Notes the discovery at `moment` unless it is noted already (the first moment stays).
void Note(engine::Prefs& p, Kind kind, int id, int64_t moment);
// How many of ids 0 .. size - 1 are discovered.
int Count(const engine::Prefs& p, Kind kind, int size);
// Reads an older store's tanks once (see above); does nothing once "ALBUMREAD" is 1.
void ReadOldStoreOnce(engine::Prefs& p, int64_t moment);

}  // namespace Discoveries
