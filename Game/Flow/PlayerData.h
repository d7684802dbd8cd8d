#pragma once

// The player's one persistent record: the coin balance, the lifetime
// counters, the bests, unlock flags, goal and biome progress and the settings
// page's values. 130 ints, nothing else; the save manager stores each field
// under a key made from its name, so the names are stable.

#include <cstdint>
#include <iterator>

#include "Platform/Orrery/Object.h"

// Every field in declaration order with its default.
#define GAME_PLAYER_DATA_FIELDS(X)                                                                               \
    X(coins, 0) X(wingsuitUnlocked, 0) X(entry003, 0) X(entry004, 0) X(stat60, 0) X(stat59, 0) X(stat56, 0) \
    X(stat57, 0) X(entry009, 1) X(entry010, 1) X(entry011, 1) X(entry012, 1) X(entry013, 1) X(entry014, 1) \
    X(entry015, 1) X(entry016, 1) X(entry017, 1) X(entry018, 1) X(entry019, 1) X(entry020, 6) X(entry021, 6) \
    X(chargeLevelMax, 5) X(entry023, 4) X(entry024, 0) X(entry025, 0) X(entry026, 0) X(entry027, 0) \
    X(furthestBiome, 0) X(entry029, 0) X(entry030, 0) X(chargeLevel, 0) X(stat61, 0) X(totalScorePoints, 0) \
    X(bestTotal, 0) X(bestComboPoints, 0) X(bestComboMultiplier, 0) X(bestDistance, 0) X(goalFlag, 0) \
    X(goalSetIndex, 0) X(goalProgress0, 0) X(goalProgress1, 0) X(goalProgress2, 0) X(signInState, 0) \
    X(modeUnlocked0, 0) X(modeUnlocked2, 0) X(modeUnlocked1, 0) X(totalTime, 0) X(stat04, 0) X(stat36, 0) \
    X(gapsCleared, 0) X(totalDistance, 0) X(totalDescent, 0) X(stat10, 0) X(bestChain, 0) X(bestStat10Gain, 0) \
    X(stat43, 0) X(bestSpeed, 0) X(bestHeight, 0) X(longestJump, 0) X(badLandings, 0) X(stat07, 0) X(stat08, 0) \
    X(stat09, 0) X(stat11, 0) X(stat12, 0) X(stat13, 0) X(stat14, 0) X(stat15, 0) X(stat16, 0) X(stat17, 0) \
    X(stat18, 0) X(stat19, 0) X(stat20, 0) X(stat21, 0) X(stat28, 0) X(stat29, 0) X(stat30, 0) X(stat31, 0) \
    X(stat25, 0) X(stat24, 0) X(stat22, 0) X(stat23, 0) X(stat45, 0) X(stat46, 0) X(stat47, 0) X(stat48, 0) \
    X(stat49, 0) X(stat50, 0) X(stat51, 0) X(stat52, 0) X(stat53, 0) X(selectedCharacter, 0) X(noticeShown, 0) \
    X(dayCount, -1) X(currentBiome, 0) X(previousBiome, -1) X(stat63, 0) X(stat64, 0) X(stat65, 0) X(stat66, 0) \
    X(stat67, 0) X(stat68, 0) X(stat69, 0) X(stat70, 0) X(stat82, 0) X(stat71, 0) X(stat72, 0) X(stat73, 0) \
    X(stat74, 0) X(stat75, 0) X(stat76, 0) X(stat77, 0) X(stat78, 0) X(stat79, 0) X(stat80, 0) X(stat81, 0) \
    X(stat83, 0) X(stat84, 0) X(stat85, 0) X(stat86, 0) X(biomesVisited, 0) X(biomesVisitedKind0, 0) \
    X(biomesVisitedKind1, 0) X(biomesVisitedKind2, 0) X(stat91, 0) X(stat92, 0) X(stat93, 0) X(stat94, 0) \
    X(entry129, 0) X(stat95, 0)
namespace Game
{
class PlayerData : public orrery::Object
{
public:
#define GAME_PLAYER_DATA_MEMBER(name, value) int32_t name;
    GAME_PLAYER_DATA_FIELDS(GAME_PLAYER_DATA_MEMBER)
#undef GAME_PLAYER_DATA_MEMBER

    struct Field
    {
        const char* name;
        int32_t PlayerData::*member;
    };
#define GAME_PLAYER_DATA_ENTRY(name, value) Field{#name, &PlayerData::name},
    static constexpr Field kFields[] = {GAME_PLAYER_DATA_FIELDS(GAME_PLAYER_DATA_ENTRY)};
#undef GAME_PLAYER_DATA_ENTRY

    // The consumables of the crash panel's second chances.
    static constexpr int32_t PlayerData::*kGroundRevives = &PlayerData::entry024;
    static constexpr int32_t PlayerData::*kGapRevives = &PlayerData::entry025;
    // The lifetime counts of the lighting's weather episodes and sunrises (stat kinds 29 and 30).
    static constexpr int32_t PlayerData::*kWeatherEpisodes = &PlayerData::stat29;
    static constexpr int32_t PlayerData::*kSunrises = &PlayerData::stat30;
    // The two unlocks that the options and goal rules read (1 = unlocked).
    static constexpr int32_t PlayerData::*kUnlockFlagA = &PlayerData::entry003;
    static constexpr int32_t PlayerData::*kUnlockFlagB = &PlayerData::entry004;

    // The settings page's values, 1 in a new record.
    static constexpr int32_t PlayerData::*kSettingEntries[] = {
        &PlayerData::entry009, &PlayerData::entry010, &PlayerData::entry011, &PlayerData::entry012,
        &PlayerData::entry013, &PlayerData::entry014, &PlayerData::entry015, &PlayerData::entry016,
        &PlayerData::entry017, &PlayerData::entry018, &PlayerData::entry019};

    void Construct()
    {
#define GAME_PLAYER_DATA_DEFAULT(name, value) name = value;
        GAME_PLAYER_DATA_FIELDS(GAME_PLAYER_DATA_DEFAULT)
#undef GAME_PLAYER_DATA_DEFAULT
    }
    int32_t GetKind44Total() { return stat78 + stat79 + stat80 + stat81; }
    int32_t GetTotal() { return stat14 + stat19 + badLandings + stat50; }
};
static_assert(std::size(PlayerData::kFields) == 130);
}
