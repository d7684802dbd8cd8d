#pragma once

// The statistics service: the stored player data, the current run's record,
// whose run time supplies the curve animators' fade value, its transform, the
// default parent of the built child objects, and the profile value the
// terrain's sequences are placed by.

#include <cstdint>

#include "Game/Flow/PlayerData.h"
#include "Game/Flow/RunRecord.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class RunStats : public Singleton<RunStats>
{
public:
    struct Statics
    {
        PlayerData* data;
    };
    RunRecord* run;
    bool sampling;
    int32_t finishedRuns;
    int32_t profileValue;
    int32_t magnetLevel;

    void Construct()
    {
        run = orrery::New<RunRecord>();
        Singleton::Construct();
    }
    static Statics& GetStatics() { return StaticsOf<Statics>(orrery::ClassOf<RunStats>()); }
    static PlayerData* GetData()
    {
        PlayerData*& data = GetStatics().data;
        if (data == nullptr)
        {
            data = orrery::New<PlayerData>();
            data->Construct();
        }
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
