#pragma once

// One difficulty step of the lemur companion: how it catches up, when it is
// lost, how far it is escorted, how it jumps onto the rider and how it throws
// coins; its colour tints the lemur's material.

#include <cstdint>

#include "Platform/Orrery/Object.h"
#include "Runtime/Export/Core/Color.h"

namespace Game
{
class LemurLevel : public orrery::Object
{
public:
    float catchUpFactor;
    float loseGap;
    float deliveryDistance;
    float jumpCooldown;
    float jumpDelay;
    int32_t maxCoins;
    int32_t coinCount;
    float coinFlightTime;
    float coinInterval;
    FenraEngine::Color color;

    void Construct()
    {
        catchUpFactor = 8.0f;
        loseGap = 50.0f;
        deliveryDistance = 1000.0f;
        jumpCooldown = 1.0f;
        jumpDelay = 0.6f;
        maxCoins = 1;
        coinCount = 1;
        coinFlightTime = 1.6f;
        coinInterval = 0.1f;
    }
};
}
