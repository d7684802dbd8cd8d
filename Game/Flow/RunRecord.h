#pragma once

// The current run's record as the game utilities read it: its run time
// supplies the curve animators' fade value.

#include "Platform/Orrery/Object.h"

namespace Game
{
class RunRecord : public orrery::Object
{
public:
    float time;
};
}
