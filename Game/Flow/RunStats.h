#pragma once

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class PlayerData : public orrery::Object
{
public:
    int32_t totalDistance;
    int32_t signInState;
    int32_t wingsuitUnlocked;
    int32_t currentBiome;
    int32_t previousBiome;
};

class RunStats : public Singleton<RunStats>
{
public:
    struct Statics
    {
        PlayerData* data;
    };
    bool sampling;
    int32_t finishedRuns;

    static PlayerData* GetData()
    {
        PlayerData*& data = StaticsOf<Statics>(orrery::ClassOf<RunStats>()).data;
        if (data == nullptr)
            data = orrery::New<PlayerData>();
        return data;
    }
    void StartSampling() { sampling = true; }
    void FinishRun()
    {
        sampling = false;
        ++finishedRuns;
    }
};
}
