#pragma once

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace Game
{
class PlayerData : public orrery::Object
{
public:
    int32_t coins;
    int32_t wingsuitUnlocked;
    int32_t entry003;
    int32_t entry009;
    int32_t entry010;
    int32_t entry011;
    int32_t entry012;
    int32_t entry013;
    int32_t entry014;
    int32_t entry015;
    int32_t entry016;
    int32_t entry017;
    int32_t entry018;
    int32_t entry019;
    int32_t bestTotal;
    int32_t bestComboPoints;
    int32_t bestComboMultiplier;
    int32_t bestDistance;
    int32_t goalSetIndex;
    int32_t signInState;
    int32_t modeUnlocked0;
    int32_t modeUnlocked2;
    int32_t totalTime;
    int32_t stat04;
    int32_t stat36;
    int32_t totalDistance;
    int32_t totalDescent;
    int32_t bestHeight;
    int32_t stat11;
    int32_t noticeShown;
    int32_t currentBiome;
    int32_t previousBiome;
    int32_t stat80;
    int32_t stat81;
    int32_t goalProgress0;
    int32_t goalProgress1;
    int32_t goalProgress2;
    int32_t goalFlag;
    int32_t selectedCharacter;
    int32_t stat13;
    int32_t stat14;
    int32_t stat19;
    int32_t badLandings;
    int32_t stat50;
    int32_t entry129;
    int32_t furthestBiome;
    int32_t biomesVisited;
    int32_t biomesVisitedKind0;
    int32_t biomesVisitedKind1;
    int32_t biomesVisitedKind2;

    // The settings page's values, 1 in a new record.
    static constexpr int32_t PlayerData::*kSettingEntries[] = {
        &PlayerData::entry009, &PlayerData::entry010, &PlayerData::entry011, &PlayerData::entry012,
        &PlayerData::entry013, &PlayerData::entry014, &PlayerData::entry015, &PlayerData::entry016,
        &PlayerData::entry017, &PlayerData::entry018, &PlayerData::entry019};

    int32_t GetTotal() { return stat14 + stat19 + badLandings + stat50; }

    void Construct()
    {
        for (int32_t PlayerData::*entry : kSettingEntries)
            this->*entry = 1;
        previousBiome = -1;
    }
};
}
