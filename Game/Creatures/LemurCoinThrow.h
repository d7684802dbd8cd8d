#pragma once

#include "Game/Util/Singleton.h"

namespace Game
{
class LemurCoinThrow : public Singleton<LemurCoinThrow>
{
public:
    bool active;
    float companionValue;

    float GetCompanionValue() { return companionValue; }
};
}
