#pragma once

// One difficulty step of the lemur companion: how it catches up, when it is
// lost, how far it is escorted, how it jumps onto the rider and how it throws
// coins; its colour tints the lemur's material.

#include <cstdint>

#include "Game/Creatures/LemurFieldHeadings.h"
#include "Game/Util/ContentFields.h"
#include "Game/Util/InspectorAttributes.h"
#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class LemurLevel : public orrery::Object
{
public:
#define GAME_LEMUR_LEVEL_FIELDS(FIELD)                                                          \
    FIELD(float, catchUpFactor, 8.0f, orrery::kFieldPublic, kHeader<lemur_headings::kSpeed>)    \
    FIELD(float, loseGap, 50.0f)                                                                \
    FIELD(float, deliveryDistance, 1000.0f)                                                     \
    FIELD(float, jumpCooldown, 1.0f, orrery::kFieldPublic, kHeader<lemur_headings::kTimers>)    \
    FIELD(float, jumpDelay, 0.6f)                                                               \
    FIELD(int32_t, maxCoins, 1, orrery::kFieldPublic, kHeader<lemur_headings::kCoins>)          \
    FIELD(int32_t, coinCount, 1)                                                                \
    FIELD(float, coinFlightTime, 1.6f)                                                          \
    FIELD(float, coinInterval, 0.1f)                                                            \
    FIELD(FenraEngine::Color, color, {}, orrery::kFieldPublic, kHeader<lemur_headings::kColor>)
    GAME_CONTENT_FIELDS(LemurLevel, GAME_LEMUR_LEVEL_FIELDS)

    void Construct()
    {
        SetContentDefaults();
    }
};
}
