#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class BiomeList : public Singleton<BiomeList>
{
public:
    float GetBackgroundOffsetAt(float) { return 0.0f; }
};
}
