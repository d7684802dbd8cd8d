#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class SafeAreaLayout : public Singleton<SafeAreaLayout>
{
public:
    float GetHorizontalInsetFactor();
};
}
