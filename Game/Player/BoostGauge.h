#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class BoostGauge : public Singleton<BoostGauge>
{
public:
    bool active;
    float fill;
    float speedThreshold;
};
}
