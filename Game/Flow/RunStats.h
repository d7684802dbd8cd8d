#pragma once

// The statistics service as the game's parts read it so far: the current
// run's record, whose run time supplies the curve animators' fade value, its
// transform, the default parent of the built child objects, and the profile
// value the terrain's sequences are placed by.

#include <cstdint>

#include "Game/Util/Singleton.h"

namespace Game
{
class RunRecord : public orrery::Object
{
public:
    float time;
};

class RunStats : public Singleton<RunStats>
{
public:
    RunRecord* run;
    int32_t profileValue;
    void Construct()
    {
        run = orrery::New<RunRecord>();
        Singleton::Construct();
    }
};
}
