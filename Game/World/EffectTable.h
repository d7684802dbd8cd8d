#pragma once

#include "Game/Presentation/EffectPlayer.h"
#include "Game/Util/Singleton.h"

namespace Game
{
class EffectTable : public Singleton<EffectTable>
{
public:
    orrery::ArrayOf<EffectPlayer*>* effects;
};
}
