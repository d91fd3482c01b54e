#pragma once
// Every key of the saved state, in one place. Keys are plain concatenations with no separator:
// a prefix, then the tank name as typed, then an index in plain decimal (FISHIDReef2). No
// feature spells a key itself.
#include <string>
#include <string_view>

namespace Keys {

// ---- global keys
inline constexpr const char* kCoins = "COINS";
inline constexpr const char* kTankCount = "TANKCOUNT";
inline constexpr const char* kTankSlotCount = "TANKSLOTCOUNT";
inline constexpr const char* kFishFood = "FISHFOOD";
inline constexpr const char* kVolumeBgm = "VOLUMEBGM";
inline constexpr const char* kVolumeSfx = "VOLUMESFX";
inline constexpr const char* kAdTypes = "ADTYPES";
inline constexpr const char* kAdSettingFirst = "ADSETTINGFIRST";
inline constexpr const char* kDayCheckBonus = "DAYCHECKBONUS";
inline constexpr const char* kLastDayCount = "LastDayCount";
inline constexpr const char* kDClaimed = "DCLAIMED";
inline constexpr const char* kSpinWheel = "SPINWHEEL";
// string TickStamp: a wheel payout moment that lay ahead of the clock and was moved back to it;
// the wheel stays in its cool-down while the clock reads within 24 hours after it
inline constexpr const char* kSpinWheelAhead = "SPINWHEELAHEAD";
// string TickStamp: the latest wall-clock moment the game has seen (core/SavedClock.h)
inline constexpr const char* kLatestMoment = "LATESTMOMENT";
// one-time flags (int, 0 until shown)
inline constexpr const char* kMainGuide = "MAINGUIDE";
inline constexpr const char* kTankGuide1 = "TANKGUIDE1";
inline constexpr const char* kTankGuide2 = "TANKGUIDE2";
inline constexpr const char* kFeedGuide01 = "FEEDGUIDE01";
inline constexpr const char* kEditGuide01 = "EDITGUIDE01";
inline constexpr const char* kFeedInfo = "FeedInfo";
inline constexpr const char* kRemoveInfo = "RemoveInfo";
inline constexpr const char* kCleanInfo = "CleanInfo";
// 1 once the first fish is bought into a first tank that had none (its pointing hand goes)
inline constexpr const char* kFirstFishHint = "FIRSTFISHHINT";
// 1 once the dead-fish panel has offered relaxed care
inline constexpr const char* kRelaxedCareOffer = "RELAXEDCAREOFFER";
// comfort settings (int): text size in percent (100, 125 or 150); reduced motion and hold to
// clean, 0 off or 1 on
inline constexpr const char* kTextSize = "TEXTSIZE";
inline constexpr const char* kReducedMotion = "REDUCEDMOTION";
inline constexpr const char* kHoldToClean = "HOLDTOCLEAN";
// the language the player chose in Settings (string): a code such as "de" or "pt_BR"; empty or
// missing, the system's language is spoken
inline constexpr const char* kLanguage = "LANGUAGE";
// relaxed care (int, 0 off or 1 on): fish past their death moment stay very hungry instead of
// dying; string TickStamp: the moment it was last turned off, from which fish past their death
// moment get 13 more hours (core/RelaxedCare.h)
inline constexpr const char* kRelaxedCare = "RELAXEDCARE";
inline constexpr const char* kRelaxedCareOff = "RELAXEDCAREOFF";
// 1: every screen at 30 frames a second (the comfort settings); absent or 0: 60.
inline constexpr const char* kBatterySaver = "BATTERYSAVER";
// int, default 0: 1 when the player chose full screen (F11, Alt+Enter or Settings)
inline constexpr const char* kFullScreen = "FULLSCREEN";

// int: 1 once the album has read what an older store's tanks hold (core/Discoveries.h)
inline constexpr const char* kAlbumRead = "ALBUMREAD";
// int: how many times the player has wiped the glass clean, in any tank
inline constexpr const char* kCleanings = "CLEANINGS";

// ---- defaults on read
inline constexpr int kDefaultCoins = 100;
inline constexpr int kDefaultTankSlots = 3;
inline constexpr float kDefaultFishFood = 1.0f;
inline constexpr float kDefaultVolume = 1.0f;
inline constexpr const char* kDefaultAdTypes = "PA";
inline constexpr const char* kDefaultTankName = "Tank";
inline constexpr int kDefaultSortId = 1;
inline constexpr int kDefaultTextSize = 100;

std::string Compose(std::string_view prefix, std::string_view tank);
std::string Compose(std::string_view prefix, std::string_view tank, int index);

// ---- global keys with an index
inline std::string TankNames(int i) { return Compose("TANKNAMES", "", i); }
inline std::string SandLock(int sandId) { return Compose("SANDLOCK", "", sandId); }
// string TickStamp: the moment an item of the catalogue was first bought or unlocked in any
// tank (by catalogue id; sands by sand id); absent while it is undiscovered
inline std::string FoundFish(int id) { return Compose("FOUNDFISH", "", id); }
inline std::string FoundPlant(int id) { return Compose("FOUNDPLANT", "", id); }
inline std::string FoundAccess(int id) { return Compose("FOUNDACCESS", "", id); }
inline std::string FoundSand(int id) { return Compose("FOUNDSAND", "", id); }
// int: 1 once the milestone with that id (from content/economy.json) has been claimed
inline std::string MilestoneClaimed(std::string_view id) { return Compose("MILESTONE", id); }

// ---- per-tank keys
inline std::string FishCount(std::string_view tank) { return Compose("FISHCOUNT", tank); }
inline std::string PlantCount(std::string_view tank) { return Compose("PLANTCOUNT", tank); }
inline std::string AccessCount(std::string_view tank) { return Compose("ACCESSCOUNT", tank); }
inline std::string TankSand(std::string_view tank) { return Compose("TANKSAND", tank); }
inline std::string DustTime(std::string_view tank) { return Compose("DustTime", tank); }

// ---- per-item keys
inline std::string FishId(std::string_view tank, int i) { return Compose("FISHID", tank, i); }
inline std::string FishUid(std::string_view tank, int i) { return Compose("FISHUID", tank, i); }
inline std::string PlantId(std::string_view tank, int i) { return Compose("PLANTID", tank, i); }
inline std::string PlantPosX(std::string_view tank, int i) { return Compose("PLANTPOSX", tank, i); }
inline std::string PlantPosY(std::string_view tank, int i) { return Compose("PLANTPOSY", tank, i); }
inline std::string PlantSortId(std::string_view tank, int i) { return Compose("PLANTSORTID", tank, i); }
inline std::string PlantSize(std::string_view tank, int i) { return Compose("PLANTSIZE", tank, i); }
inline std::string AccessId(std::string_view tank, int i) { return Compose("ACCESSID", tank, i); }
inline std::string AccessPosX(std::string_view tank, int i) { return Compose("ACCESSPOSX", tank, i); }
inline std::string AccessPosY(std::string_view tank, int i) { return Compose("ACCESSPOSY", tank, i); }
inline std::string AccessSortId(std::string_view tank, int i) { return Compose("ACCESSSORTID", tank, i); }
inline std::string AccessSize(std::string_view tank, int i) { return Compose("ACCESSSIZE", tank, i); }

// ---- per-fish timer keys: the tank shown, then the fish's unique id (which itself begins
// with the name of the tank it was bought in)
inline std::string FoodTime(std::string_view tank, std::string_view uid) {
    return Compose("FOODTIME", std::string(tank) + std::string(uid));
}
inline std::string FoodTimeDeath(std::string_view tank, std::string_view uid) {
    return FoodTime(tank, uid) + "DEATH";
}

// ---- per-fish keys of its own life, composed like the timer keys (tank shown, then unique id);
// both go with the fish when it is removed or dies and is taken out
// string TickStamp: the moment the fish was born (bought); absent for a fish that is grown
inline std::string FishBorn(std::string_view tank, std::string_view uid) {
    return Compose("FISHBORN", std::string(tank) + std::string(uid));
}
// string, 1 to 12 characters: the name the player gave the fish; absent for a fish not named
inline std::string FishName(std::string_view tank, std::string_view uid) {
    return Compose("FISHNAME", std::string(tank) + std::string(uid));
}

}  // namespace Keys
