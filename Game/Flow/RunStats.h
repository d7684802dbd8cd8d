#pragma once

// The statistics service as the game utilities read it: the current run's
// record, whose run time supplies the curve animators' fade value, and its
// transform, the default parent of the built child objects.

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
    void Construct()
    {
        run = orrery::New<RunRecord>();
        Singleton::Construct();
    }
};
}
